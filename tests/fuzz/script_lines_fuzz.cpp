/*
 * Runs each fuzzer input through the script-line checks, which abort on any broken promise.
 */
#include "files_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fornaval::test::checkScriptLines(data, size);
    return 0;
}
