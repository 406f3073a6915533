/*
 * Builds a ZIP archive in the scratch folder by writing each entry's bytes to a scratch file,
 * listing each name with its source in zip-list.txt, and running the make-zip python script on the
 * host over that list with the chosen method.
 */
#include "MakeZip.h"

#include <gtest/gtest.h>

#include "Driver.h"

namespace e2e {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

} // namespace

void MakeZip(const Scratch& scratch, const std::string& archive, const std::string& method,
             const std::vector<ZipEntry>& entries)
{
    std::string listing;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string source = entries[i].bytes;
        // A "zeros:N" entry is passed on as written, so the script makes the zero bytes itself;
        // rfind from position 0 tests only for the prefix.
        if (source.rfind("zeros:", 0) != 0) {
            const std::string file = "zip-source-" + std::to_string(i);
            scratch.WriteFile(file, entries[i].bytes);
            source = HostPath(scratch.Join(file));
        }
        listing += entries[i].name + "\t" + source + "\n";
    }
    scratch.WriteFile("zip-list.txt", listing);
    // Paths go to the host in single quotes; a non-zero exit or a run past 120000 ms fails the
    // assertion and returns from MakeZip.
    ASSERT_EQ(RunOnHost("python3 " + Quoted(E2E_MAKE_ZIP) + " " + Quoted(HostPath(scratch.Join(archive))) + " " +
                            method + " " + Quoted(HostPath(scratch.Join("zip-list.txt"))),
                        120000),
              0);
}

} // namespace e2e
