#include "StandinLog.h"

#include "Scratch.h"

namespace e2e {

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The records of standin.log in the folder; none when it does not exist.
std::vector<Launch> ReadLaunches(const std::string& folder)
{
    std::vector<Launch> launches;
    std::string log = ReadWholeFile(folder + "\\standin.log");
    // A record is complete only with its line end; a half-written one is left for later.
    log.erase(log.find_last_of('\n') == std::string::npos ? 0 : log.find_last_of('\n'));
    if (log.empty())
        return launches;
    for (const auto& record : Split(log, '\n')) {
        const auto fields = Split(record, '\t');
        launches.push_back({fields.at(0), fields.size() > 1 ? fields[1] : "", fields.size() > 2 ? fields[2] : ""});
    }
    return launches;
}

} // namespace

std::vector<Launch> WaitLaunches(const std::string& folder, std::size_t count, DWORD timeoutMs)
{
    std::vector<Launch> launches;
    WaitUntil([&] { return (launches = ReadLaunches(folder)).size() >= count; }, timeoutMs);
    return launches;
}

} // namespace e2e
