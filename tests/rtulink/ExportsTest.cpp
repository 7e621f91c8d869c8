// Each link library exports exactly its C API and nothing else.
#include "ProcessStats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace {

// One library file, and the full set of defined dynamic symbols it must export, no more and no
// fewer.
struct ExportCase {
    const char* library;
    std::set<std::string> names;
};

// GoogleTest prints a parameter through this, so a failing case shows the library's name rather
// than its whole symbol set.
void PrintTo(const ExportCase& c, std::ostream* os)
{
    *os << c.library;
}

std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    // stderr joins the pipe, so a missing or unreadable file yields nm's message as output lines
    // rather than an empty set.
    std::string command = "nm -D --defined-only '" + path + "' 2>&1";
    // The pipe is closed through pclose when the function returns. If popen fails, the pointer is
    // null, the loop never runs and the set comes back empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::set<std::string> names;
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A symbol line reads as address, type letter and name, and only the name is kept.
        if (fields >> address >> type >> name)
            names.insert(name);
        else
            names.insert(line); // an error message from nm shows in the comparison
    }
    return names;
}

// Drop_Input_Rtu (and the ASCII link's Drop_Input_Ascii) let the program watch the line for a
// late reply while it waits after a miss.
const std::set<std::string> kRtuApi = {"Open_ComRtu",        "Close_ComRtu",    "Send_Receive_Rtu",
                                       "GetRtuStrCRC",       "Change_Baudrate", "Change_Config",
                                       "Get_Portix_Version", "Drop_Input_Rtu"};

// The Kobal library exports the whole RTU set plus four names of its own.
std::set<std::string> KobalApi()
{
    std::set<std::string> names = kRtuApi;
    names.insert({"Get_Com_Status", "Send_Rtu", "Receive_Rtu", "DetachStrCRC"});
    return names;
}

class LinkExportsTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(LinkExportsTest, ExportsExactlyItsApi)
{
    EXPECT_EQ(DefinedDynamicSymbols(BinDir() + "/" + GetParam().library), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Libraries, LinkExportsTest,
                         ::testing::Values(ExportCase{"libuart.so",
                                                      {"Open_ComAscii", "Change_BaudAscii",
                                                       "Close_ComAscii", "Send_Receive_Ascii",
                                                       "Drop_Input_Ascii"}},
                                           ExportCase{"libPortix_rtu.so", kRtuApi},
                                           ExportCase{"libKobal.so", KobalApi()}),
                         [](const auto& info) {
                             // The case name is the file name between "lib" and the first dot. In
                             // "libPortix_rtu.so" the dot is at 13, so substr(3, 10) gives
                             // "Portix_rtu".
                             std::string name = info.param.library;
                             return name.substr(3, name.find('.') - 3);
                         });

} // namespace
