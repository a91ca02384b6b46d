/*
 * Replaces a file's contents by writing the text to a sibling whose name ends in .tmp and renaming
 * that over the target.
 */
#include "services/AtomicFile.h"

#include <fstream>

namespace Services {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Staying in the same folder normally keeps both names on one filesystem, which rename needs.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace Services
