#include "engine/base/log.hpp"

int main() {
    qf::log::info("Quillfen");
    return 0;
}
