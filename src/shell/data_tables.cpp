#include "shell/data_tables.h"

#include "platform/failure.h"

namespace glacius {

// clang-format off
const std::array<std::string_view, kDataListSize> kDataList{
    // whaleStoryLines 1-4 (items 0-3)
    "Intelligence reports showed that whale-",
    "hunters were active in the vicinity of ",
    "your base. You call the Australian Po- ",
    "lice and have them arrested! Good work! ",
    // surpriseStoryLines 1-3 (items 4-6)
    "   You start exploring the unknowns of ",
    "Antarctica! Suddenly one of your friends",
    "calls: 'Look what we've found here!'.",
    // contactLines 1-6 (items 7-12)
    "Please report to;",
    "",
    "ERK-Software",
    "Snowdrift Lane 7",
    "4711 Polarstad",
    "Norway",
    // titleTune 1-202 (items 13-214)
    // titleTune 1-14: mso4t200l16c d d# d c d (d# d o3a# o4d) x2
    "mso4t200l16c", "d", "d#", "d", "c", "d", "d#", "d", "o3a#", "o4d", "d#", "d", "o3a#", "o4d",
    // titleTune 15-34: (d# d o3g# o4d) x2 (d# d o3g o4d) x2 d# d c p16
    "d#", "d", "o3g#", "o4d", "d#", "d", "o3g#", "o4d", "d#", "d", "o3g", "o4d", "d#", "d", "o3g", "o4d", "d#", "d",
    "c", "p16",
    // titleTune 35-48: d p16 d# p16 f p16 g p16 f p16 d# p16 d p16
    "d", "p16", "d#", "p16", "f", "p16", "g", "p16", "f", "p16", "d#", "p16", "d", "p16",
    // titleTune 49-63: (c d d# d) x2 c o3p18 (c) x3 c9 p7
    "c", "d", "d#", "d", "c", "d", "d#", "d", "c", "o3p18", "c", "c", "c", "c9", "p7",
    // titleTune 64-79: (o2c o5d d# d) x2 (o2d o5d d# d) x2
    "o2c", "o5d", "d#", "d", "o2c", "o5d", "d#", "d", "o2d", "o5d", "d#", "d", "o2d", "o5d", "d#", "d",
    // titleTune 80-99: (o2d# o5d d# d) x2 (o2d o5d d# d) x2 g p16 f p16
    "o2d#", "o5d", "d#", "d", "o2d#", "o5d", "d#", "d", "o2d", "o5d", "d#", "d", "o2d", "o5d", "d#", "d", "g", "p16",
    "f", "p16",
    // titleTune 100-119: d# p16 d p16 c p16 d p16 d# p16 d p16 (c d d# d) x2
    "d#", "p16", "d", "p16", "c", "p16", "d", "p16", "d#", "p16", "d", "p16", "c", "d", "d#", "d", "c", "d", "d#",
    "d",
    // titleTune 120-134: c o4p18 (c) x3 c9 p7 (o3c o4d d# d) x2
    "c", "o4p18", "c", "c", "c", "c9", "p7", "o3c", "o4d", "d#", "d", "o3c", "o4d", "d#", "d",
    // titleTune 135-150: (o2a# o4d d# d) x2 (o2g# o4d d# d) x2
    "o2a#", "o4d", "d#", "d", "o2a#", "o4d", "d#", "d", "o2g#", "o4d", "d#", "d", "o2g#", "o4d", "d#", "d",
    // titleTune 151-170: (o2g o4d d# d) x2 g p16 o3g p16 o4g p16 o3g p16 o4f p16 o3g p16
    "o2g", "o4d", "d#", "d", "o2g", "o4d", "d#", "d", "g", "p16", "o3g", "p16", "o4g", "p16", "o3g", "p16", "o4f",
    "p16", "o3g", "p16",
    // titleTune 171-190: o4d# p16 d p16 (c d d# d) x2 c p18 (c) x3 o5c7 t255l64mlo4c c#
    "o4d#", "p16", "d", "p16", "c", "d", "d#", "d", "c", "d", "d#", "d", "c", "p18", "c", "c", "c", "o5c7",
    "t255l64mlo4c", "c#",
    // titleTune 191-202: d d# e f f# g g# a a# bo5 c4 p60
    "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "bo5", "c4", "p60",
    // scrollLines 1-24 (items 215-238), 27 characters each
    "Thanks for playing GLACIUS ",
    " Programming & Sound : ERK ",
    " Graphics & Music    : ZUV ",
    "          Y E S !          ",
    "        By the way:        ",
    "Did the car reach the base ",
    "Did you explore anything ? ",
    "Allright U gambling-Dudes! ",
    "  Have U ever played ...   ",
    "       ...Other...         ",
    " ...ERK-Software Games ?!  ",
    " NO ?? Start with it NOW ! ",
    "..(We really mean it !!).. ",
    "     OK !  C U later !     ",
    "   ...! Greetings 2 :...   ",
    "Ingrid, Bjorn, Lotta, Max, ",
    "Tuva, Kai, Frida, Henrik,  ",
    "Oskar, Maja, Jens, Selma,  ",
    "Ulf, Greta, Ebbe, Nora,    ",
    "And the rest of the Firm ! ",
    "         HO HO HO !        ",
    "      Meeerry X-Mas !!     ",
    "Well, I'm out of quarters! ",
    "-Ding- ... beep ... beep . ",
    // scrollTune 1-222 (items 239-460)
    // scrollTune 1: t172msl16o3c
    "t172msl16o3c",
    // scrollTune 2-25: (p16 o2g p16 c p16 g p16 o3c) x3
    "p16", "o2g", "p16", "c", "p16", "g", "p16", "o3c", "p16", "o2g", "p16", "c", "p16", "g", "p16", "o3c", "p16",
    "o2g", "p16", "c", "p16", "g", "p16", "o3c",
    // scrollTune 26-30: p16 o2g p16 c p16
    "p16", "o2g", "p16", "c", "p16",
    // scrollTune 31-50: o3c d e p16 c d e (p16 d e f) x2 p16 e f g a
    "o3c", "d", "e", "p16", "c", "d", "e", "p16", "d", "e", "f", "p16", "d", "e", "f", "p16", "e", "f", "g", "a",
    // scrollTune 51-69: g (f e) x2 d c p16 o2g p16 o3c p16 o4c d e p16 c d e
    "g", "f", "e", "f", "e", "d", "c", "p16", "o2g", "p16", "o3c", "p16", "o4c", "d", "e", "p16", "c", "d", "e",
    // scrollTune 70-89: (p16 d e f) x2 p16 e f g a g (f e) x2 d c
    "p16", "d", "e", "f", "p16", "d", "e", "f", "p16", "e", "f", "g", "a", "g", "f", "e", "f", "e", "d", "c",
    // scrollTune 90-109: p16 o5c p16 o4c (p16) x3 (o2c p16 o1g p16) x3 o2c
    "p16", "o5c", "p16", "o4c", "p16", "p16", "p16", "o2c", "p16", "o1g", "p16", "o2c", "p16", "o1g", "p16", "o2c",
    "p16", "o1g", "p16", "o2c",
    // scrollTune 110-129: o1g a b (o2c p16 o1g p16) x3 o2c o1g a b o4c
    "o1g", "a", "b", "o2c", "p16", "o1g", "p16", "o2c", "p16", "o1g", "p16", "o2c", "p16", "o1g", "p16", "o2c", "o1g",
    "a", "b", "o4c",
    // scrollTune 130-149: p16 d p16 e f e d c p16 d p16 e f e d o3c p16 d p16 e
    "p16", "d", "p16", "e", "f", "e", "d", "c", "p16", "d", "p16", "e", "f", "e", "d", "o3c", "p16", "d", "p16", "e",
    // scrollTune 150-169: f e d c p16 d p16 e f e d o5c p16 d p16 g f e d c
    "f", "e", "d", "c", "p16", "d", "p16", "e", "f", "e", "d", "o5c", "p16", "d", "p16", "g", "f", "e", "d", "c",
    // scrollTune 170-184: p16 d p16 g f e d g p16 g a g f e d
    "p16", "d", "p16", "g", "f", "e", "d", "g", "p16", "g", "a", "g", "f", "e", "d",
    // scrollTune 185-192: (c p16) x3 (p16) x2
    "c", "p16", "c", "p16", "c", "p16", "p16", "p16",
    // scrollTune 193-216: (o4c p16 o3g p16 o4c o3g a b) x3
    "o4c", "p16", "o3g", "p16", "o4c", "o3g", "a", "b", "o4c", "p16", "o3g", "p16", "o4c", "o3g", "a", "b", "o4c",
    "p16", "o3g", "p16", "o4c", "o3g", "a", "b",
    // scrollTune 217-222: o4c p16 o3g p16 o4c o3g
    "o4c", "p16", "o3g", "p16", "o4c", "o3g",
    // introTune 1-175 (items 461-635)
    // introTune 1-17: t255l51mlo4d (o3d o4d) x7 o3d p32
    "t255l51mlo4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d",
    "o3d", "p32",
    // introTune 18-35: (o3b o2b) x6 p32 (o3b o2b) x2 p32
    "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "p32", "o3b", "o2b", "o3b",
    "o2b", "p32",
    // introTune 36-67: (o4g o3g) x16
    "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g",
    "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g",
    // introTune 68-85: p32 (o4d o3d) x8 p32
    "p32", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d",
    "o3d", "p32",
    // introTune 86-103: (o3b o2b) x6 p32 (o4d o3d) x2 p32
    "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "p32", "o4d", "o3d", "o4d",
    "o3d", "p32",
    // introTune 104-122: (o3g o2g) x9 p32
    "o3g", "o2g", "o3g", "o2g", "o3g", "o2g", "o3g", "o2g", "o3g", "o2g", "o3g", "o2g", "o3g", "o2g", "o3g", "o2g",
    "o3g", "o2g", "p32",
    // introTune 123-142: (o3b o2b) x4 p64 (o4d o3d) x5 p64
    "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "o3b", "o2b", "p64", "o4d", "o3d", "o4d", "o3d", "o4d", "o3d", "o4d",
    "o3d", "o4d", "o3d", "p64",
    // introTune 143-174: (o4g o3g) x16
    "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g",
    "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g", "o4g", "o3g",
    // introTune 175: p32
    "p32",};
// clang-format on

std::string_view DataList::readNext() {
    if (position_ >= kDataList.size())
        throw platform::Failure(platform::errors::kOutOfData, "read past the end of the data list");
    return kDataList[position_++];
}

Table fillTable(DataList& list, TableSlice slice) {
    list.setReadPosition(slice.firstItem);
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(slice.entries));
    for (int i = 0; i < slice.entries; ++i) entries.emplace_back(list.readNext());
    return Table(std::move(entries));
}

}  // namespace glacius
