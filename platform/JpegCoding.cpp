/*
 * Turns a JPEG's header segments into the tables and structures a decoder works from. A caller
 * takes one segment at a time from Segments::Next and hands its payload to the reader its marker
 * calls for; every reader answers with a Step, and anything but Go ends the reading. The frame has
 * to be read before a scan header, whose components are looked up among the frame's by id. After a
 * scan's data NextMarker finds where the segments go on, while NextRestart takes a BitReader over
 * a restart marker inside it.
 */
#include "platform/JpegCoding.h"

#include <cstring>

#include "platform/ByteOrder.h"

namespace hinatamado::platform::jpeg {

// The canonical codes of a table as DHT gives it: `counts` of each length
// from 1 to 16, then the values. A table whose codes overflow their lengths
// (or use an all-ones code, which no encoder may) is refused.
bool Build(HuffmanTable& table, const uint8_t* counts, const uint8_t* values, int total) {
    // A file may define the same slot again, so entries of the earlier table must not outlive it:
    // 0 is what sends a lookup to the slower path.
    table.fast.fill(0);
    table.skip.fill(0);
    std::copy(values, values + total, table.values.begin());
    int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        // A code plus this offset is its value's index. With two codes of length 2 and none of
        // length 1, length 3 starts at code 4 and index 2, so its offset is -2.
        table.offset[length] = k - code;
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
            // At length 2 the codes 0 to 2 pass and 3 is refused. This also keeps the fills below
            // within their arrays.
            if (code + 1 >= (int32_t{1} << length)) return false;
            if (length <= kLookaheadBits) {
                const int spare = kLookaheadBits - length;
                const auto entry = static_cast<uint16_t>(length << 8 | values[k]);
                // Every lookahead that begins with the code gets the entry: code 101 has 6 spare
                // bits and fills 320 to 383.
                std::fill_n(table.fast.begin() + (code << spare), 1 << spare, entry);
            }
            const int run = values[k] >> 4, size = values[k] & 15;
            if (length + size <= kSkipBits) {
                // A value, sixteen zeros, or the end of the block.
                const int advance = size ? run + 1 : run == 15 ? 16 : 64;
                const int spare = kSkipBits - length;
                // The value 0x32 under a 4-bit code moves the index by 4 and takes 6 bits, which
                // is stored as 4 << 5 | 6 = 134.
                std::fill_n(table.skip.begin() + (code << spare), 1 << spare,
                            static_cast<uint16_t>(advance << 5 | (length + size)));
            }
        }
        table.maxCode[length] = counts[length - 1] ? code - 1 : -1;
        code <<= 1;
    }
    table.defined = true;
    table.total = total;
    return true;
}

}  // namespace hinatamado::platform::jpeg

namespace hinatamado::platform::jpeg {

Step Segments::Next(uint8_t& marker, const uint8_t*& payload, int& size) {
    for (;;) {
        // The count runs over the whole file, standalone markers included; neither Resume nor
        // Rebase resets it.
        if (count_++ > kMaxSegments) return Step::Unreadable;
        if (at_ >= end_ || *at_ != 0xFF) return Step::Unreadable;
        while (at_ < end_ && *at_ == 0xFF) ++at_;
        if (at_ >= end_) return Step::Unreadable;
        marker = *at_++;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
        if (marker == 0xD9) {
            payload = at_;
            size = 0;
            return Step::Go;
        }
        if (marker == 0xD8) return Step::Unreadable;
        if (end_ - at_ < 2) return Step::Unreadable;
        const int length = Read16(at_);
        // The length includes its own two bytes, so 2 means an empty payload.
        if (length < 2 || end_ - at_ < length) return Step::Unreadable;
        payload = at_ + 2;
        size = length - 2;
        // Moved before returning, so that after a scan header At() is where the entropy-coded data
        // starts.
        at_ += length;
        return Step::Go;
    }
}

Step ReadHuffmanTables(HuffmanTable (&tables)[2][4], const uint8_t* p, int size, int& defined, int maxDefined) {
    while (size > 0) {
        // One segment may hold several tables. Each takes a byte for class and slot, 16 counts and
        // then its values, hence at least 17 bytes.
        if (++defined > maxDefined || size < 17) return Step::Unreadable;
        const int kind = p[0] >> 4, slot = p[0] & 15;
        if (kind > 1 || slot > 3) return Step::Unreadable;
        int total = 0;
        for (int i = 1; i <= 16; ++i) total += p[i];
        // The limit of 256 is the room in the table's values, which Build copies into without a
        // check of its own.
        if (total > 256 || size < 17 + total) return Step::Unreadable;
        if (!Build(tables[kind][slot], p + 1, p + 17, total)) return Step::Unreadable;
        p += 17 + total;
        size -= 17 + total;
    }
    return Step::Go;
}

Step ReadQuantTables(QuantTable (&tables)[4], const uint8_t* p, int size) {
    while (size > 0) {
        const int precision = p[0] >> 4, slot = p[0] & 15;
        const int bytes = 1 + 64 * (precision + 1);
        if (precision > 1 || slot > 3 || size < bytes) return Step::Unreadable;
        QuantTable& table = tables[slot];
        // The file gives the quantisers in zigzag order: the third one, k = 2, lands at index 8,
        // the start of the second row.
        for (int k = 0; k < 64; ++k)
            table.natural[kNaturalOrder[static_cast<size_t>(k)]] = precision ? Read16(p + 1 + 2 * k) : p[1 + k];
        table.defined = true;
        p += bytes;
        size -= bytes;
    }
    return Step::Go;
}

Step ReadFrameSize(const uint8_t* p, int size, int64_t maxPixels, Frame& frame) {
    // The count is set only once all checks have passed, so a nonzero one means a second frame.
    // The sides are stored earlier and remain for the caller even when the result is TooLarge or
    // NotHandled.
    if (frame.count) return Step::Unreadable;
    if (size < 6) return Step::Unreadable;
    if (p[0] != 8) return Step::NotHandled;  // 12 bits a sample
    frame.height = Read16(p + 1);
    frame.width = Read16(p + 3);
    const int count = p[5];
    if (frame.height == 0) return Step::NotHandled;  // the height follows the first scan
    // The exact size matters beyond this function: ReadFrameComponents is given no size and relies
    // on three bytes for each component being there.
    if (frame.width == 0 || count == 0 || size != 6 + 3 * count) return Step::Unreadable;
    if (int64_t{frame.width} * frame.height > maxPixels) return Step::TooLarge;
    if (count != 1 && count != 3) return Step::NotHandled;  // CMYK, YCCK or something stranger
    frame.count = count;
    return Step::Go;
}

Step ReadFrameComponents(const uint8_t* p, Frame& frame) {
    for (int i = 0; i < frame.count; ++i) {
        const uint8_t* c = p + 6 + 3 * i;
        FrameComponent& component = frame.components[static_cast<size_t>(i)];
        component.id = c[0];
        component.h = c[1] >> 4;
        component.v = c[1] & 15;
        component.quantTable = c[2];
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 || component.quantTable > 3)
            return Step::Unreadable;
        // Ids must be unique, because a scan names its components by id alone.
        for (int j = 0; j < i; ++j)
            if (frame.components[static_cast<size_t>(j)].id == component.id) return Step::Unreadable;
        frame.maxH = std::max(frame.maxH, component.h);
        frame.maxV = std::max(frame.maxV, component.v);
    }
    // Only whole ratios are replicated as libjpeg does.
    for (int i = 0; i < frame.count; ++i) {
        const FrameComponent& component = frame.components[static_cast<size_t>(i)];
        // Factors 2 and 1 pass; 3 and 2 do not, as 3 is no multiple of 2.
        if (frame.maxH % component.h != 0 || frame.maxV % component.v != 0) return Step::NotHandled;
    }
    return Step::Go;
}

Step ReadScanHeader(const uint8_t* p, int size, const Frame& frame, ScanHeader& scan) {
    const int count = size > 0 ? p[0] : 0;
    if (count < 1 || count > 4 || size != 4 + 2 * count) return Step::Unreadable;
    scan.count = count;
    for (int i = 0; i < count; ++i) {
        const uint8_t* s = p + 1 + 2 * i;
        int found = -1;
        for (int c = 0; c < frame.count; ++c)
            if (frame.components[static_cast<size_t>(c)].id == s[0]) found = c;
        // libjpeg looks a scan's i-th component up among the frame's from
        // the i-th on, so a scan naming them out of the frame's order is
        // refused there.
        if (found < i) return Step::Unreadable;
        // Two entries can name the same later component and still pass the order check, such as
        // index 2 named first and second.
        for (int j = 0; j < i; ++j)
            if (scan.components[static_cast<size_t>(j)] == found) return Step::Unreadable;
        if ((s[1] >> 4) > 3 || (s[1] & 15) > 3) return Step::Unreadable;
        scan.components[static_cast<size_t>(i)] = found;
        scan.dcTable[static_cast<size_t>(i)] = s[1] >> 4;
        scan.acTable[static_cast<size_t>(i)] = s[1] & 15;
    }
    const uint8_t* tail = p + 1 + 2 * count;
    scan.start = tail[0];
    scan.stop = tail[1];
    scan.high = tail[2] >> 4;
    scan.low = tail[2] & 15;
    return Step::Go;
}

const uint8_t* NextMarker(const uint8_t* at, const uint8_t* end) {
    while (at < end) {
        const auto* mark = static_cast<const uint8_t*>(std::memchr(at, 0xFF, static_cast<size_t>(end - at)));
        // A lone 0xFF as the last byte cannot be told apart as a marker, so the search ends there.
        if (!mark || end - mark < 2) return end;
        const uint8_t next = mark[1];
        // Steps by one byte only, since the second 0xFF may itself begin the marker: FF FF D9
        // returns the second FF.
        if (next == 0xFF)
            at = mark + 1;
        else if (next == 0 || (next >= 0xD0 && next <= 0xD7))
            at = mark + 2;
        else
            return mark;
    }
    return end;
}

bool NextRestart(BitReader& bits, int& next) {
    // Overran has to be asked first, because PassMarker clears the bit counts it compares. Passing
    // the marker also drops the unused bits that pad the last byte.
    if (bits.Overran() || !bits.PassMarker(static_cast<uint8_t>(0xD0 + next))) return false;
    next = (next + 1) & 7;
    return true;
}

}  // namespace hinatamado::platform::jpeg
