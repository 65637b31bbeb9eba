// On Linux, libjpeg is the oracle of the check that a JPEG's data is whole:
// a JPEG is damaged where libjpeg fails on it or warns of corrupt or missing
// data while it reads the whole picture. Its word that the file ended
// (JWRN_JPEG_EOF) alone is no damage: it says so of a progressive file cut
// between two scans and of one without its end marker, both of which it
// shows. The files: the JPEGs of the fuzzing corpus, the fixtures, photos in
// each coding, and those cut, spliced, padded and overwritten.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/JpegIntegrity.h"
#include "tests/platform/JpegFixtures.h"
#include "tests/support/LibjpegOracle.h"

namespace hinatamado {
namespace {

using platform::CheckJpegIntegrity;
using platform::JpegIntegrity;
using testing::LibjpegFindsDamaged;

const char* Name(JpegIntegrity verdict) {
    switch (verdict) {
    case JpegIntegrity::Whole: return "whole";
    case JpegIntegrity::Damaged: return "damaged";
    case JpegIntegrity::NotJudged: return "not judged";
    }
    return "?";
}

JpegIntegrity Check(const std::string& jpeg) {
    return CheckJpegIntegrity(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
}

// Where each scan's header (SOS) starts, and where the data after the last
// one ends (its end marker).
std::vector<size_t> ScanStarts(const std::string& jpeg) {
    std::vector<size_t> starts;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == 0xDA) starts.push_back(i);
    return starts;
}

struct Sample {
    std::string name;
    std::string bytes;
    // Damaged as it was made, also where libjpeg reads on without a word:
    // overwritten data can leave a scan's last bytes unused, which its
    // read-ahead takes silently, and a table cut short it fills with its
    // made-up end marker.
    bool madeDamaged = false;
};

// Whether `at` lies inside a marker segment of `jpeg` (past its marker,
// before its end), not in a scan's data or between segments.
bool InSegment(const std::string& jpeg, size_t at) {
    auto byte = [&jpeg](size_t i) { return static_cast<uint8_t>(jpeg[i]); };
    size_t i = 2;
    while (i + 3 < jpeg.size() && byte(i) == 0xFF) {
        const uint8_t marker = byte(i + 1);
        if (marker == 0xD9) return false;
        const size_t end = i + 2 + (size_t{byte(i + 2)} << 8 | byte(i + 3));
        if (at > i && at < end) return true;
        i = end;
        if (marker == 0xDA)
            while (i + 1 < jpeg.size() && !(byte(i) == 0xFF && byte(i + 1) != 0 && (byte(i + 1) & 0xF8) != 0xD0)) ++i;
    }
    return false;
}

std::vector<Sample> WholeJpegs() {
    std::vector<Sample> samples;
    for (const char* folder : {"jpeg_dc_picture", "picture_decoder", "progressive_jpeg"}) {
        const std::filesystem::path corpus = std::filesystem::path(HINATAMADO_SOURCE_DIR) / "fuzz/corpus" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            if (entry.path().extension() != ".jpg") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            samples.push_back({std::string(folder) + "/" + entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {})});
        }
    }
    const std::pair<const char*, std::string_view> fixtures[] = {
        {"arithmetic", testing::kJpegArithmetic},
        {"cmyk", testing::kJpegCmyk},
        {"grey", testing::kJpegGrey},
        {"progressive, DC alone", testing::kJpegProgressiveDcAlone},
        {"progressive, refined, restarts", testing::kJpegProgressiveRefinedRestarts},
        {"progressive", testing::kJpegProgressive},
        {"restarts", testing::kJpegRestarts},
        {"rgb", testing::kJpegRgb},
        {"4:1:1", testing::kJpegSampled411},
        {"4:2:0, odd sides", testing::kJpegSampled420Odd},
        {"4:2:2", testing::kJpegSampled422},
        {"4:4:4", testing::kJpegSampled444},
        {"a scan each", testing::kJpegScanEach}};
    for (const auto& [name, bytes] : fixtures) samples.push_back({name, std::string(bytes)});
    const testing::Coding codings[] = {
        {"photo 4:2:0", false, 2, 2, 0, false, false},
        {"photo 4:2:0, restarts", false, 2, 2, 3, false, true},
        {"photo progressive", false, 2, 2, 0, true, false},
        {"photo progressive, restarts", false, 2, 1, 7, true, true},
        {"photo grey progressive", true, 1, 1, 0, true, false},
    };
    const std::vector<uint8_t> rgb = testing::PhotoLike(203, 157);
    for (const testing::Coding& coding : codings)
        samples.push_back({coding.name, testing::Encode(rgb, 203, 157, coding)});
    return samples;
}

// The file changed in the ways files get damaged: cut short anywhere (in a
// scan, at a scan's start, without its end marker), two halves of files
// spliced, bytes standing after a scan, a run of bytes overwritten.
std::vector<Sample> Damages(const Sample& whole, const Sample& other) {
    const std::string& b = whole.bytes;
    std::vector<Sample> damaged;
    for (int part = 1; part < 16; ++part) {
        const size_t at = b.size() * static_cast<size_t>(part) / 16;
        damaged.push_back({"cut at " + std::to_string(at), b.substr(0, at), InSegment(b, at)});
        std::string overwritten = b;
        for (size_t i = at; i < std::min(b.size(), at + 7); ++i) overwritten[i] = static_cast<char>(i * 37 + 11);
        damaged.push_back({"overwritten at " + std::to_string(at), overwritten, true});
    }
    damaged.push_back({"without its end marker", b.substr(0, b.size() - 2)});
    damaged.push_back({"cut within its end marker", b.substr(0, b.size() - 1)});
    for (size_t start : ScanStarts(b)) {
        damaged.push_back({"cut before the scan at " + std::to_string(start), b.substr(0, start)});
        damaged.push_back({"cut after the scan header at " + std::to_string(start),
                           b.substr(0, start + 2 + (uint8_t(b[start + 2]) << 8 | uint8_t(b[start + 3])))});
        if (static_cast<uint8_t>(b[start + 4]) >= 2) {  // its components named out of the frame's order
            std::string swapped = b;
            std::swap(swapped[start + 5], swapped[start + 7]);
            damaged.push_back({"the scan at " + std::to_string(start) + " out of order", swapped});
        }
        if (start > 2 && b.compare(start - 2, 2, "\xff\xd9") != 0)
            damaged.push_back({"bytes before the scan at " + std::to_string(start),
                               b.substr(0, start) + std::string(20, '\x5a') + b.substr(start)});
    }
    damaged.push_back({"bytes before its end marker",
                       b.substr(0, b.size() - 2) + std::string(20, '\x33') + b.substr(b.size() - 2)});
    damaged.push_back({"spliced with " + other.name, b.substr(0, b.size() / 2) + other.bytes.substr(other.bytes.size() / 2)});
    return damaged;
}

TEST(JpegIntegrityOracleTest, AgreesWithLibjpegOnWholeAndDamagedFiles) {
    const std::vector<Sample> wholes = WholeJpegs();
    ASSERT_GT(wholes.size(), 20u);
    int judged[2] = {0, 0};
    for (size_t i = 0; i < wholes.size(); ++i) {
        const Sample& whole = wholes[i];
        std::vector<Sample> cases = Damages(whole, wholes[(i + 1) % wholes.size()]);
        cases.insert(cases.begin(), {"as it is", whole.bytes});
        for (const Sample& c : cases) {
            const JpegIntegrity verdict = Check(c.bytes);
            if (verdict == JpegIntegrity::NotJudged) continue;
            const bool damaged = LibjpegFindsDamaged(c.bytes);
            ++judged[damaged];
            if (damaged || !c.madeDamaged)
                EXPECT_EQ(verdict, damaged ? JpegIntegrity::Damaged : JpegIntegrity::Whole)
                    << whole.name << ", " << c.name << ": " << Name(verdict);
        }
    }
    // Both verdicts were given often.
    EXPECT_GT(judged[0], 100);
    EXPECT_GT(judged[1], 100);
}

TEST(JpegIntegrityOracleTest, ACutThatLibjpegShowsWholeIsWhole) {
    const std::vector<uint8_t> rgb = testing::PhotoLike(96, 64);
    const testing::Coding baseline{"baseline", false, 2, 2, 0, false, false};
    const testing::Coding progressive{"progressive", false, 2, 2, 0, true, false};
    const std::string plain = testing::Encode(rgb, 96, 64, baseline), scans = testing::Encode(rgb, 96, 64, progressive);
    const std::vector<size_t> starts = ScanStarts(scans);
    ASSERT_GT(starts.size(), 3u);
    const struct {
        const char* name;
        std::string bytes;
        JpegIntegrity verdict;
    } cases[] = {
        {"baseline", plain, JpegIntegrity::Whole},
        {"baseline without its end marker", plain.substr(0, plain.size() - 2), JpegIntegrity::Whole},
        {"baseline cut in its scan", plain.substr(0, plain.size() * 2 / 3), JpegIntegrity::Damaged},
        {"progressive cut between scans", scans.substr(0, starts[3]), JpegIntegrity::Whole},
        {"progressive cut in a scan", scans.substr(0, starts[3] - 40), JpegIntegrity::Damaged},
        {"progressive with no scan whole", scans.substr(0, starts[0] + 30), JpegIntegrity::Damaged},
        {"headers alone", plain.substr(0, ScanStarts(plain)[0]), JpegIntegrity::Damaged},
        {"random bytes after the start", "\xff\xd8" + std::string(4096, '\x9c'), JpegIntegrity::Damaged},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.bytes), c.verdict) << c.name;
        EXPECT_EQ(LibjpegFindsDamaged(c.bytes), c.verdict == JpegIntegrity::Damaged) << c.name;
    }
}

}  // namespace
}  // namespace hinatamado
