/*
 * Decides which file the wallpaper is given for a chosen picture: the picture itself when it is
 * upright and of a format the wallpaper takes, or an upright BMP copy when it is turned or a WebP.
 * The format is judged by the leading bytes, and failures carry a kind where the cause lies in the
 * picture. A copy is named by a hash of the picture's path, size and time of change, so an
 * unchanged picture finds its copy again and a changed one gets a new one. New copies are written
 * under a partial name and moved into place, and older ones are then pruned.
 */
#include "platform/win32/UprightCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/PictureDecoding.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <shlobj.h>

namespace hinatamado::platform::win32 {
namespace {

// The wallpaper of the moment and a few before it: enough for a change back,
// never a growing folder.
constexpr size_t kKeptCopies = 4;
// Shared by CopyName and Prune: it marks a file as one of these copies, and Prune looks at no
// others in the folder.
constexpr const wchar_t* kCopyPrefix = L"upright-";

// Gives an empty path when the folder can be neither found nor made; PathForWallpaper turns that
// into a failure.
std::wstring CopyFolder() {
    wchar_t* folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder)))
        path = std::wstring(folder) + L"\\hinatamado";
    // The shell allocates the string and the caller frees it whether or not the call succeeded;
    // freeing null does nothing.
    CoTaskMemFree(folder);
    // A folder that already exists is the usual case and counts as success.
    if (!path.empty() && !CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        path.clear();
    return path;
}

// One name per picture and version of it: its path, size and time of change.
std::wstring CopyName(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& facts) {
    // FNV-1a in 64 bits: xor in a byte, then multiply, with the overflow wrapping as intended. The
    // constants and the order of the mixed fields decide the names, so a change to either leaves
    // existing copies unfound.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001b3ull;
    };
    // Windows ignores case in file names by default, so C:\A.JPG and c:\a.jpg should lead to one
    // copy.
    std::wstring folded = path;
    CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    mix(folded.data(), folded.size() * sizeof(wchar_t));
    // The fields are mixed one by one because the structure also holds the time of last access,
    // which merely reading the picture could change.
    mix(&facts.nFileSizeHigh, sizeof facts.nFileSizeHigh);
    mix(&facts.nFileSizeLow, sizeof facts.nFileSizeLow);
    mix(&facts.ftLastWriteTime, sizeof facts.ftLastWriteTime);
    wchar_t name[32];
    // Eight characters of prefix, sixteen hex digits and ".bmp" make 28, which fits the 32 with
    // the terminator.
    swprintf(name, 32, L"%ls%016llx.bmp", kCopyPrefix, static_cast<unsigned long long>(hash));
    return name;
}

// A 32-bit top-down section as a 24-bit bottom-up BMP, the form every
// Windows wallpaper takes.
bool WriteBmp(HBITMAP bitmap, const std::wstring& path) {
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a bitmap created as one; others have no pixel
    // memory to read here and are refused.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits) return false;
    const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15, and (15 + 3) & ~3
    // gives 16.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t{3};
    const uint64_t pixelBytes = uint64_t{stride} * static_cast<uint64_t>(height);
    // The two headers take 14 + 40 = 54 bytes, and the file's size must fit the 32-bit bfSize.
    if (pixelBytes + 54 > 0xFFFFFFFFull) return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixelBytes);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height means the rows are stored from the bottom up, which is why the loop below
    // starts with the last one.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(pixelBytes);
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file &&
              WriteFile(out, &info, sizeof info, &written, nullptr) && written == sizeof info;
    // The loop overwrites only width * 3 bytes, so the padding at the end stays zero in each row.
    std::vector<uint8_t> row(stride, 0);
    for (int y = height - 1; ok && y >= 0; --y) {
        const auto* from = static_cast<const uint8_t*>(section.dsBm.bmBits) + size_t(y) * section.dsBm.bmWidthBytes;
        // Four bytes per pixel come in and three go out: the colours keep their order and the
        // fourth byte is dropped.
        for (int x = 0; x < width; ++x) std::copy(from + x * 4, from + x * 4 + 3, row.begin() + x * 3);
        ok = WriteFile(out, row.data(), static_cast<DWORD>(stride), &written, nullptr) && written == stride;
    }
    // CloseHandle stands first so that it runs after a failed write too; with the operands swapped
    // the handle would stay open.
    ok = CloseHandle(out) && ok;
    return ok;
}

// The program's own copies beyond the newest few go; `keep` always stays.
void Prune(const std::wstring& folder, const std::wstring& keep) {
    struct Copy {
        std::wstring name;
        FILETIME changed;
    };
    std::vector<Copy> copies;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\" + kCopyPrefix + L"*.bmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName != keep)
            copies.push_back({found.cFileName, found.ftLastWriteTime});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return CompareFileTime(&a.changed, &b.changed) > 0; });
    // `keep` was left out of the list and takes one of the four places, so indexes 0 to 2 stay and
    // deletion starts at 3. With five others listed, the two oldest go.
    for (size_t i = kKeptCopies - 1; i < copies.size(); ++i) DeleteFileW((folder + L"\\" + copies[i].name).c_str());
}

// Heic and Avif are recognised only so that PathForWallpaper can refuse them by name.
enum class Format { Jpeg, Png, Gif, Bmp, Webp, Heic, Avif, Unknown };

// The picture's format by its own bytes, whatever its name says.
Format FormatOf(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Format::Unknown;
    // Twelve bytes reach the end of the furthest marks tested: "WEBP" at 8, and "ftyp" with its
    // brand at 4.
    unsigned char head[12] = {};
    DWORD got = 0;
    if (!ReadFile(file, head, sizeof head, &got, nullptr)) got = 0;
    CloseHandle(file);
    // Matches only within the bytes really read, so a file shorter than a mark cannot match it.
    auto is = [&](size_t at, const char* text) {
        const size_t length = std::strlen(text);
        return got >= at + length && std::memcmp(head + at, text, length) == 0;
    };
    if (is(0, "\xFF\xD8\xFF")) return Format::Jpeg;
    if (is(0, "\x89PNG\r\n\x1A\n")) return Format::Png;
    if (is(0, "GIF87a") || is(0, "GIF89a")) return Format::Gif;
    if (is(0, "BM")) return Format::Bmp;
    if (is(0, "RIFF") && is(8, "WEBP")) return Format::Webp;
    // These files open with a four-byte box size, then "ftyp" and the brand. The general brands
    // mif1 and msf1 are counted as HEIC.
    if (is(4, "ftypavif") || is(4, "ftypavis")) return Format::Avif;
    if (is(4, "ftypheic") || is(4, "ftypheix") || is(4, "ftypheim") || is(4, "ftypheis") || is(4, "ftyphevc") ||
        is(4, "ftypmif1") || is(4, "ftypmsf1"))
        return Format::Heic;
    return Format::Unknown;
}

Status Damaged(const std::string& path) {
    return Status::Failure(path + ": the picture's data is cut short or corrupt", FailureKind::Damaged);
}

}  // namespace

// `handed` starts as the original path and changes only once a copy is in place, so after a
// failure it still names the original.
Status PathForWallpaper(const std::string& path, std::string& handed) {
    handed = path;
    const std::wstring wide = Wide(path);
    // The wallpaper takes BMP, JPEG, GIF and PNG; a WebP goes as a copy
    // whenever the system has the codec to read it.
    const Format format = FormatOf(wide);
    const bool webp = format == Format::Webp;
    switch (format) {
    case Format::Heic: return Status::Failure(path + ": HEIC pictures cannot be made the wallpaper on Windows", FailureKind::NotTaken);
    case Format::Avif: return Status::Failure(path + ": AVIF pictures cannot be made the wallpaper on Windows", FailureKind::NotTaken);
    case Format::Unknown:
        // FormatOf also answers Unknown for a file it could not open, so the attributes tell a
        // missing file from one of another kind.
        if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES)
            return Status::Failure(path + ": no such file", FailureKind::MissingFile);
        return Status::Failure(path + ": not a JPEG, PNG, GIF, BMP or WebP picture", FailureKind::NotTaken);
    default: break;
    }
    // Windows' decoder shows a cut JPEG grey where its data ends and calls
    // it read: the program's own reading of its scans tells.
    const JpegIntegrity jpeg = format == Format::Jpeg ? JpegDataOf(wide) : JpegIntegrity::NotJudged;
    if (jpeg == JpegIntegrity::Damaged) return Damaged(path);
    // A WebP goes on to the copy even when upright. Other upright pictures are handed over as they
    // are, after a trial decoding unless the JPEG was already judged whole.
    if (!webp && OrientationOf(wide) == ExifOrientation::Upright) {
        if (jpeg == JpegIntegrity::Whole) return Status::Ok();
        // Decoded small where the decoder can (a JPEG from its DC terms or
        // scaled in the DCT): only whether it decodes at all counts.
        GdiplusSession gdiplus;
        HBITMAP small = DecodeStretched(wide, 16, 16);
        if (!small) return Damaged(path);
        DeleteObject(small);
        return Status::Ok();
    }
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    const std::wstring folder = CopyFolder();
    if (folder.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &facts))
        return Status::Failure("向きを直した写真の置き場所を作れません: " + path);
    const std::wstring name = CopyName(wide, facts);
    const std::wstring copy = folder + L"\\" + name;
    if (GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Already written for this version of the picture: the newest again.
        HANDLE touched = CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (touched != INVALID_HANDLE_VALUE) {
            FILETIME now;
            GetSystemTimeAsFileTime(&now);
            // Prune goes by the time of change, so a reused copy must look new or a later call
            // would drop it early. If it cannot be touched it is still used, and this call's Prune
            // spares it by name.
            SetFileTime(touched, nullptr, nullptr, &now);
            CloseHandle(touched);
        }
    } else {
        // GDI+ for the pictures WIC cannot read, also where no window runs.
        GdiplusSession gdiplus;
        HBITMAP upright = DecodeUprightWhole(wide);
        // A file under the final name is taken as complete by the check above, so a half-written
        // one must not bear it. The added suffix also keeps it out of Prune's search.
        const std::wstring partial = copy + L".part";
        // WriteBmp has closed the file by the time it is moved, and a failed step skips the rest.
        const bool written = upright && WriteBmp(upright, partial) &&
                             MoveFileExW(partial.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING);
        if (upright) DeleteObject(upright);
        if (!written) {
            DeleteFileW(partial.c_str());
            // A WebP that does not decode is put down to the missing codec; in the other formats
            // the same failure means damaged data.
            if (webp && !upright)
                return Status::Failure(path + ": WebP pictures cannot be read on this Windows (it has no WebP codec)",
                                       FailureKind::NotTaken);
            if (!upright) return Damaged(path);
            return Status::Failure("写真の向きを直した複製を書けません: " + path);
        }
    }
    // Runs for a reused copy as well as a new one, after the copy is in place.
    Prune(folder, name);
    handed = Utf8(copy);
    return Status::Ok();
}

}  // namespace hinatamado::platform::win32
