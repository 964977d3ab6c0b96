#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "fuzz/files_check.hpp"
#include "temp_files.hpp"

// The file parsers' fuzz targets' checks, run over the corpus of hostile files kept with
// them and over those files cut and changed at random: the suite covers them even where
// libFuzzer is missing, and a file that once broke a parser stays a test.

using fornaval::test::slurp;

namespace {

void overCorpus(const char* folder, void (*check)(const std::uint8_t*, std::size_t)) {
    std::mt19937 gen(20261217);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FUZZ_CORPUS) / folder)) {
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = slurp(entry.path());
        check(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        // Cut short, a byte changed, a line doubled: what a careless editor does.
        for (int round = 0; round < 40; ++round) {
            std::string changed = text;
            if (!changed.empty()) {
                switch (gen() % 3) {
                    case 0: changed.resize(gen() % changed.size()); break;
                    case 1: changed[gen() % changed.size()] = static_cast<char>(gen()); break;
                    default: {
                        const std::size_t at = changed.find('\n', gen() % changed.size());
                        const std::size_t from = changed.rfind('\n', at == std::string::npos ? at : at - 1);
                        if (at != std::string::npos)
                            changed.insert(at + 1, changed.substr(from == std::string::npos ? 0 : from + 1,
                                                                  at - (from == std::string::npos ? 0 : from + 1) + 1));
                    }
                }
            }
            check(reinterpret_cast<const std::uint8_t*>(changed.data()), changed.size());
        }
    }
    EXPECT_GT(files, 3);
}

TEST(FilesCorpus, ScriptLines) { overCorpus("script_lines", fornaval::test::checkScriptLines); }
TEST(FilesCorpus, SavedGames) { overCorpus("saved_game", fornaval::test::checkSavedGame); }
TEST(FilesCorpus, Scenarios) { overCorpus("scenario", fornaval::test::checkScenario); }

}  // namespace
