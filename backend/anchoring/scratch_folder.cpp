#include "anchoring/scratch_folder.h"

#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace quorvantis::backend {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvantis-backend-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder under " + pattern);
    }
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored; // a folder that cannot be removed stays behind in the temporary folder
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace quorvantis::backend
