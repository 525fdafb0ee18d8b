// The program's icon for the desktop, in the sizes of the icon theme.
#pragma once

#include <filesystem>

namespace glacius::art {

// Writes OUT/NxN/apps/glacius.png for each size, from art/icon.txt: pixel art
// in the game palette, enlarged by whole numbers only, transparent around the
// figure; and `windowIcon`, the window's icon (64x64) as the program compiles
// it in (C++ initialisers). Throws std::runtime_error when a file cannot be
// written.
void writeIcons(const std::filesystem::path& artDir, const std::filesystem::path& outDir,
                const std::filesystem::path& windowIcon);

// Writes the program's icon for Windows, FILE (.ico): the sizes of the
// desktop's icons, each a PNG image in it.
void writeWindowsIcon(const std::filesystem::path& artDir, const std::filesystem::path& file);

// Writes the web page's icons into OUT: favicon.png (32), icon-192.png and
// icon-512.png (transparent around the figure), icon-maskable-512.png (the
// figure within the middle 80 %, on black, for launchers that cut icons to
// a shape).
void writeWebIcons(const std::filesystem::path& artDir, const std::filesystem::path& outDir);

}  // namespace glacius::art
