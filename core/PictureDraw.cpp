#include "core/PictureDraw.h"

#include <algorithm>
#include <map>
#include <set>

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
    std::set<std::string> shown;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (StartsWith(line, kLastMark)) state.last.push_back(line.substr(kLastMark.size()));
        else if (StartsWith(line, kShownMark)) shown.insert(line.substr(kShownMark.size()));
        else return {};
    }
    state.shown.assign(shown.begin(), shown.end());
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
    // Each picture once, in album order.
    std::vector<std::string> eligible;
    std::set<std::string> eligibleSet;
    for (const std::string& path : request.eligible)
        if (eligibleSet.insert(path).second) eligible.push_back(path);
    if (eligible.empty()) return result;

    // Another album's draw, or pictures no longer eligible, take no part.
    const bool sameAlbum = stored.album == request.album;
    std::set<std::string> shown, last;
    if (sameAlbum) {
        for (const std::string& path : stored.shown)
            if (eligibleSet.count(path)) shown.insert(path);
        for (const std::string& path : stored.last)
            if (eligibleSet.count(path)) last.insert(path);
    }
    std::set<std::string> preferred;
    for (const std::string& path : request.preferred)
        if (eligibleSet.count(path)) preferred.insert(path);

    // Sides are read only where a monitor's shape asks, once a picture.
    std::map<std::string, MonitorShape> shapes;
    auto shapeOfPicture = [&](const std::string& path) {
        auto found = shapes.find(path);
        if (found != shapes.end()) return found->second;
        int width = 0, height = 0;
        MonitorShape shape = sides && sides(path, width, height) ? ShapeOf(width, height) : MonitorShape::Any;
        shapes.emplace(path, shape);
        return shape;
    };

    std::set<std::string> taken;
    std::vector<size_t> order(eligible.size());
    for (const MonitorShape monitor : request.monitors) {
        if (std::all_of(eligible.begin(), eligible.end(),
                        [&](const std::string& path) { return shown.count(path) || taken.count(path); })) {
            // The round is over: a new one begins with this change's pictures.
            shown = taken;
        }
        // A random order, in which the first of the best is taken, so each
        // of the best is as likely; the sides of a picture are read only
        // where it could still beat the best found so far.
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random(i)]);
        const int shapeBonus = monitor == MonitorShape::Any ? 0 : 4;
        auto scoreWithoutShape = [&](const std::string& path) {
            if (taken.count(path)) return -16;  // only where every picture is taken already
            return (preferred.count(path) ? 8 : 0) + (shown.count(path) ? 0 : 2) + (last.count(path) ? 0 : 1);
        };
        int bestPossible = -16;
        for (const std::string& path : eligible) bestPossible = std::max(bestPossible, scoreWithoutShape(path));
        bestPossible += shapeBonus;
        const std::string* best = nullptr;
        int bestScore = 0;
        for (const size_t at : order) {
            const std::string& path = eligible[at];
            const int partial = scoreWithoutShape(path);
            if (best && partial + shapeBonus <= bestScore) continue;
            const int score = partial + (shapeBonus && shapeOfPicture(path) == monitor ? shapeBonus : 0);
            if (!best || score > bestScore) best = &path, bestScore = score;
            if (bestScore == bestPossible) break;
        }
        taken.insert(*best);
        shown.insert(*best);
        result.pictures.push_back(*best);
    }

    result.state.album = request.album;
    result.state.shown.assign(shown.begin(), shown.end());
    result.state.last = result.pictures;
    return result;
}

}  // namespace hinatamado
