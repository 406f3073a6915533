#pragma once
// The disc image of a CD root: an ISO 9660 image with Joliet names (what Windows reads) and
// Rock Ridge names, written by libarchive. The editor's Export window and `orbelin export
// --iso` write it through here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orbelin {

struct IsoRequest {
    std::string cdRoot;    // a full path
    std::string image;     // a full path
    std::string label;     // checked: A-Z, 0-9 and _, at most 16 (see CheckedVolumeLabel)
    std::int64_t time = 0; // every date of the image (see ImageTime)
};

// Why the image cannot be written where the request puts it (its folder does not exist, or it
// lies in the CD root it would hold), or nothing when it can: asked before the export starts.
std::optional<std::string> IsoTargetProblem(const IsoRequest& request);

// How far the writing has come: done of total, in bytes read from the CD root and written to
// the image.
using IsoProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes the image under a temporary name beside IMAGE and renames it when it is complete;
// on any failure nothing of it is left. Throws Error (a target IsoTargetProblem names, a file
// the image cannot hold) or IoError (reading the CD root, writing the image).
void WriteIsoImage(const IsoRequest& request, const IsoProgress& progress = {});

} // namespace orbelin
