// SHA-256 (FIPS 180-4), for the hash of a recorded run's last screen: the
// same bytes give the same 64 hex digits in every build, native or in the
// page, as `sha256sum` gives them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace glacius::formats {

class Sha256 {
public:
    Sha256();
    void add(std::span<const std::uint8_t> bytes);
    // The digest of everything added, in lowercase hex; the hash is spent.
    std::string hex();

private:
    void block(const std::uint8_t* bytes);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

}  // namespace glacius::formats
