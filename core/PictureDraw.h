#pragma once
// The draw of the random changes: each change takes the eligible pictures
// not shown since all of them were last shown, one a monitor, so that no
// picture comes twice before the rest. The draw is kept between runs with
// the timed runs' state.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hinatamado {

struct DrawState {
    std::string album;               // the settings file and album the draw is of
    std::vector<std::string> shown;  // shown in this round, in album order
    std::vector<std::string> last;   // the last change's pictures, one a monitor
    bool operator==(const DrawState&) const = default;
};
std::string DrawStateText(const DrawState& state);
// Text that is no state (missing, damaged) gives the empty state.
DrawState DrawStateFrom(const std::string& text);

// What a monitor wants: a picture taller than wide, wider than tall, or any.
enum class MonitorShape { Any, Wide, Tall };
MonitorShape ShapeOf(int width, int height);

struct DrawRequest {
    std::string album;                   // the draw's album: another album's state starts anew
    std::vector<std::string> eligible;   // in album order; a path twice counts once
    std::vector<std::string> preferred;  // drawn from first where they fit (empty: none above the rest)
    std::vector<MonitorShape> monitors;  // one a monitor, at least one
};

// The picture's sides as shown; false when unknown (then it fits any monitor
// only where nothing fits better).
using PictureSides = std::function<bool(const std::string& path, int& width, int& height)>;
// A position in 0 ... count - 1 at random; count is never 0.
using RandomPosition = std::function<size_t(size_t count)>;

struct DrawResult {
    std::vector<std::string> pictures;  // one a monitor; none when nothing is eligible
    DrawState state;                    // the draw after these pictures are shown
};

// For each monitor in turn, among the pictures not taken for an earlier
// monitor of this change: a preferred one before the rest, then one of the
// monitor's shape, then one not shown in this round, then one not in the
// last change; at random among the best. A round ends when every eligible
// picture has been shown; the next begins without the last change's
// pictures while others are eligible. A picture shows twice in one change
// only when there are more monitors than eligible pictures.
DrawResult DrawPictures(const DrawRequest& request, const DrawState& stored, const PictureSides& sides,
                        const RandomPosition& random);

}  // namespace hinatamado
