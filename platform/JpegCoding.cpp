#include "platform/JpegCoding.h"

#include "platform/ByteOrder.h"

namespace hinatamado::platform::jpeg {

// The canonical codes of a table as DHT gives it: `counts` of each length
// from 1 to 16, then the values. A table whose codes overflow their lengths
// (or use an all-ones code, which no encoder may) is refused.
bool Build(HuffmanTable& table, const uint8_t* counts, const uint8_t* values, int total) {
    table.fast.fill(0);
    table.skip.fill(0);
    table.coefficient.fill(0);
    std::copy(values, values + total, table.values.begin());
    int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        table.offset[length] = k - code;
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
            if (code + 1 >= (int32_t{1} << length)) return false;
            if (length <= kLookaheadBits) {
                const int spare = kLookaheadBits - length;
                const auto entry = static_cast<uint16_t>(length << 8 | values[k]);
                std::fill_n(table.fast.begin() + (code << spare), 1 << spare, entry);
            }
            const int run = values[k] >> 4, size = values[k] & 15;
            if (length + size <= kSkipBits) {
                // A value, sixteen zeros, or the end of the block.
                const int advance = size ? run + 1 : run == 15 ? 16 : 64;
                const int spare = kSkipBits - length;
                std::fill_n(table.skip.begin() + (code << spare), 1 << spare,
                            static_cast<uint16_t>(advance << 5 | (length + size)));
                for (int rest = 0; rest < 1 << spare; ++rest) {
                    const int bits = size ? rest >> (spare - size) : 0;
                    const int value = size ? Extend(bits, size) : 0;
                    table.coefficient[static_cast<size_t>(code << spare | rest)] =
                        static_cast<int32_t>(static_cast<uint32_t>(value) << 16 | advance << 8 | (length + size));
                }
            }
        }
        table.maxCode[length] = counts[length - 1] ? code - 1 : -1;
        code <<= 1;
    }
    table.defined = true;
    return true;
}

unsigned LongCode(const HuffmanTable& table, unsigned next16) {
    for (int length = kLookaheadBits + 1; length <= 16; ++length) {
        const auto code = static_cast<int32_t>(next16 >> (16 - length));
        if (code <= table.maxCode[length])
            return static_cast<unsigned>(length) << 8 | table.values[static_cast<size_t>(code + table.offset[length])];
    }
    return 0;
}

bool ReadHuffmanTables(const uint8_t* p, int size, HuffmanTable (&tables)[2][4], int& count, int most) {
    while (size > 0) {
        if (++count > most || size < 17) return false;
        const int kind = p[0] >> 4, slot = p[0] & 15;
        if (kind > 1 || slot > 3) return false;
        int total = 0;
        for (int i = 1; i <= 16; ++i) total += p[i];
        if (total > 256 || size < 17 + total) return false;
        if (!Build(tables[kind][slot], p + 1, p + 17, total)) return false;
        p += 17 + total;
        size -= 17 + total;
    }
    return true;
}

bool ReadQuantTables(const uint8_t* p, int size, QuantTable (&tables)[4]) {
    while (size > 0) {
        const int precision = p[0] >> 4, slot = p[0] & 15;
        const int bytes = 1 + 64 * (precision + 1);
        if (precision > 1 || slot > 3 || size < bytes) return false;
        QuantTable& table = tables[slot];
        for (int k = 0; k < 64; ++k)
            table.natural[kNaturalOrder[static_cast<size_t>(k)]] =
                precision ? Read16(p + 1 + 2 * k) : p[1 + k];
        table.defined = true;
        p += bytes;
        size -= bytes;
    }
    return true;
}

}  // namespace hinatamado::platform::jpeg
