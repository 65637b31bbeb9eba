#include "core/PictureDraw.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/StringHelpers.h"

namespace hinatamado {
namespace {

// The first line names the form; then the album, then one picture a line,
// marked as of the last change or shown (a settings entry never holds a line
// break, so neither does a picture's path).
constexpr const char* kStateHeader = "hinatamado draw 1";
constexpr std::string_view kAlbumMark = "album ";
constexpr std::string_view kLastMark = "last ";
constexpr std::string_view kShownMark = "shown ";

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::string DrawStateText(const DrawState& state) {
    std::string text = std::string(kStateHeader) + "\n" + std::string(kAlbumMark) + state.album + "\n";
    for (const std::string& path : state.last) text += std::string(kLastMark) + path + "\n";
    for (const std::string& path : state.shown) text += std::string(kShownMark) + path + "\n";
    return text;
}

DrawState DrawStateFrom(const std::string& text) {
    std::vector<std::string> lines = SplitAll(text, "\n");
    if (lines.size() < 3 || lines[0] != kStateHeader || !lines.back().empty() || !StartsWith(lines[1], kAlbumMark))
        return {};
    lines.pop_back();
    DrawState state;
    state.album = lines[1].substr(kAlbumMark.size());
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (StartsWith(line, kLastMark)) state.last.push_back(line.substr(kLastMark.size()));
        else if (StartsWith(line, kShownMark)) state.shown.push_back(line.substr(kShownMark.size()));
        else return {};
    }
    return state;
}

MonitorShape ShapeOf(int width, int height) {
    if (width > height) return MonitorShape::Wide;
    if (height > width) return MonitorShape::Tall;
    return MonitorShape::Any;
}

DrawResult DrawPictures(const DrawRequest& request, const DrawState& stored, const PictureSides& sides,
                        const RandomPosition& random) {
    DrawResult result;
    // Each picture once, in album order; what the draw knows of each by its
    // position, so an album of many thousands costs a few passes.
    std::vector<const std::string*> eligible;
    std::unordered_map<std::string_view, size_t> positions;
    positions.reserve(request.eligible.size());
    for (const std::string& path : request.eligible)
        if (positions.emplace(path, eligible.size()).second) eligible.push_back(&path);
    if (eligible.empty()) return result;
    const size_t count = eligible.size();
    enum : uint8_t { kShown = 1, kLast = 2, kPreferred = 4, kTaken = 8 };
    std::vector<uint8_t> marks(count, 0);
    auto mark = [&](const std::vector<std::string>& paths, uint8_t flag) {
        for (const std::string& path : paths)
            if (auto found = positions.find(path); found != positions.end()) marks[found->second] |= flag;
    };
    // Another album's draw takes no part; pictures no longer eligible leave it.
    if (stored.album == request.album) {
        mark(stored.shown, kShown);
        mark(stored.last, kLast);
    }
    mark(request.preferred, kPreferred);
    size_t shownOrTaken = 0;
    for (const uint8_t m : marks) shownOrTaken += (m & kShown) ? 1 : 0;

    // Sides are read only where a monitor's shape asks, once a picture.
    std::vector<int8_t> shapes(count, -1);
    auto shapeOfPicture = [&](size_t at) {
        if (shapes[at] < 0) {
            int width = 0, height = 0;
            const MonitorShape shape =
                sides && sides(*eligible[at], width, height) ? ShapeOf(width, height) : MonitorShape::Any;
            shapes[at] = static_cast<int8_t>(shape);
        }
        return static_cast<MonitorShape>(shapes[at]);
    };
    auto scoreWithoutShape = [&](size_t at) {
        const uint8_t m = marks[at];
        if (m & kTaken) return -16;  // only where every picture is taken already
        return ((m & kPreferred) ? 8 : 0) + ((m & kShown) ? 0 : 2) + ((m & kLast) ? 0 : 1);
    };

    std::vector<size_t> order(count);
    for (const MonitorShape monitor : request.monitors) {
        if (shownOrTaken == count) {
            // The round is over: a new one begins with this change's pictures.
            shownOrTaken = 0;
            for (uint8_t& m : marks) {
                m = static_cast<uint8_t>((m & kTaken) ? (m | kShown) : (m & ~kShown));
                shownOrTaken += (m & kShown) ? 1 : 0;
            }
        }
        const int shapeBonus = monitor == MonitorShape::Any ? 0 : 4;
        int bestPossible = -16;
        for (size_t at = 0; at < count; ++at) bestPossible = std::max(bestPossible, scoreWithoutShape(at));
        bestPossible += shapeBonus;
        // The pictures in a random order, made as it is walked, in which the
        // first of the best is taken, so each of the best is as likely; the
        // sides of a picture are read only where it could still beat the
        // best found so far.
        for (size_t i = 0; i < count; ++i) order[i] = i;
        size_t best = count;
        int bestScore = 0;
        for (size_t i = 0; i < count; ++i) {
            std::swap(order[i], order[i + random(count - i)]);
            const size_t at = order[i];
            const int partial = scoreWithoutShape(at);
            if (best < count && partial + shapeBonus <= bestScore) continue;
            const int score = partial + (shapeBonus && shapeOfPicture(at) == monitor ? shapeBonus : 0);
            if (best == count || score > bestScore) best = at, bestScore = score;
            if (bestScore == bestPossible) break;
        }
        if (!(marks[best] & kShown)) ++shownOrTaken;
        marks[best] |= kShown | kTaken;
        result.pictures.push_back(*eligible[best]);
    }

    result.state.album = request.album;
    for (size_t at = 0; at < count; ++at)
        if (marks[at] & kShown) result.state.shown.push_back(*eligible[at]);
    result.state.last = result.pictures;
    return result;
}

}  // namespace hinatamado
