#include "Engine/ContentPack.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

// Inlined: the checksums are taken over every byte of a pack each time one is opened.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "Engine/Files.h"
#include "Engine/JsonDocument.h"
#include "Engine/Log.h"
#include "PackedContent.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

// The layout: a header, the folder records, the file records (by path), then the folder paths,
// the file paths, and each file's parsed document (JsonDocument::Packed, aligned to 8 bytes) or
// text that the records point at. Offsets count from the start of the pack; numbers are the
// writer's native order, as the pack is made on the machine (or the build) that reads it. The
// last two bytes of the magic are the version.
//
// Checksums (XXH3, 64 bits): the header's over its counts, the records and the folder paths; each
// file record's over the file's path and its stored bytes. A stamp says whether the folder
// changed, a checksum whether the pack did: a damaged byte anywhere that is read is found when
// the pack is opened, not taken for content.
constexpr char kMagic[8] = {'T', 'L', 'V', 'X', 'P', 'K', '0', '3'};
constexpr std::size_t kVersionBytes = 2;
struct Header {
    char magic[8];
    std::uint64_t folders;
    std::uint64_t files;
    std::uint64_t checksum;  // of the tables, TableChecksum
};
struct FolderRecord {
    std::uint64_t pathOffset, pathLength;
    std::int64_t modified;
};
// A file is kept parsed (JsonDocument::Packed), or as its text when it does not parse, so that
// the runtime parses it and reports the error as it would from the folder.
struct FileRecord {
    std::uint64_t pathOffset, pathLength;
    std::uint64_t size;  // of the file, as stamped
    std::int64_t modified;
    std::uint64_t inode;
    std::uint64_t textOffset, textLength;
    std::uint64_t documentOffset, documentLength;
    std::uint64_t checksum;  // FileChecksum
};
constexpr std::string_view kExtension = ".json";

std::uint64_t FileChecksum(std::string_view path, std::string_view text, std::string_view document) {
    std::uint64_t sum = XXH3_64bits(path.data(), path.size());
    sum = XXH3_64bits_withSeed(text.data(), text.size(), sum);
    return XXH3_64bits_withSeed(document.data(), document.size(), sum);
}
// The header's counts, the folder and file records (`records`, as they lie in the pack) and the
// folder paths, in order.
template <class FolderPaths>
std::uint64_t TableChecksum(const Header& header, std::string_view records, FolderPaths&& folderPaths) {
    const std::uint64_t counts[2] = {header.folders, header.files};
    std::uint64_t sum = XXH3_64bits(counts, sizeof counts);
    sum = XXH3_64bits_withSeed(records.data(), records.size(), sum);
    folderPaths([&](std::string_view path) { sum = XXH3_64bits_withSeed(path.data(), path.size(), sum); });
    return sum;
}

std::int64_t ModifiedNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

struct Stamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t inode = 0;
};
bool StampOf(const std::string& file, Stamp& out) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) return false;
    out = {static_cast<std::uint64_t>(info.st_size), ModifiedNs(info), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}
// The same for `name` in the open folder `folderFd`; false when the folder could not be opened.
bool StampAt(int folderFd, const std::string& name, Stamp& out) {
    struct stat info{};
    if (folderFd < 0 || ::fstatat(folderFd, name.c_str(), &info, 0) != 0) return false;
    out = {static_cast<std::uint64_t>(info.st_size), ModifiedNs(info), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

// "dir/sub/name.json" under `root` -> "sub/name"; empty when it is not an asset file.
std::string_view AssetPath(std::string_view entry, std::string_view root) {
    if (entry.size() <= root.size() + kExtension.size() || !entry.starts_with(root) || !entry.ends_with(kExtension))
        return {};
    std::string_view rel = entry.substr(root.size(), entry.size() - root.size() - kExtension.size());
    if (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
    if (rel.empty() || rel.back() == '/') return {};  // a file named ".json" alone
    return rel;
}

// Whether `file` would be written inside `folder`, links followed (the file's own name is replaced
// as it stands, so only its folder is resolved).
bool InsideFolder(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    const fs::path absolute = fs::absolute(file, ec);
    if (ec) return false;
    const fs::path at = fs::weakly_canonical(absolute.parent_path(), ec);
    if (ec) return false;
    const auto [rootEnd, atEnd] = std::mismatch(root.begin(), root.end(), at.begin(), at.end());
    return rootEnd == root.end();
}

}  // namespace

bool ContentPack::Write(const fs::path& contentRoot, const fs::path& packFile) {
    const std::string root = contentRoot.native();
    auto fail = [&](const std::string& why) {
        Log::Error("Content pack '" + packFile.string() + "' not written: " + why);
        return false;
    };
    struct Folder {
        std::string path;
        std::int64_t modified;
    };
    struct File {
        std::string path;
        Stamp stamp;
        std::string text;
        std::string document;
    };
    std::vector<Folder> folders;
    std::vector<File> files;
    // Each folder is stamped before it is listed and each file before it is read: a change while
    // packing leaves a newer stamp on disk, so the pack reads as out of date rather than wrong.
    struct stat info{};
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail("'" + root + "' is not a folder");
    if (InsideFolder(packFile, contentRoot))
        return fail("it would be inside the folder it packs, '" + root + "', which writing it changes; write it elsewhere");
    folders.push_back({"", ModifiedNs(info)});
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string& entry = it->path().native();
        if (it->is_directory() && !it->is_symlink()) {
            if (::stat(entry.c_str(), &info) != 0) return fail("'" + entry + "' cannot be read");
            std::string_view rel = std::string_view(entry).substr(root.size());
            while (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
            folders.push_back({std::string(rel), ModifiedNs(info)});
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string_view path = AssetPath(entry, root);
        if (path.empty()) continue;
        File file{std::string(path), {}, {}, {}};
        if (!StampOf(entry, file.stamp) || !ReadWholeFile(it->path(), file.text)) return fail("'" + entry + "' cannot be read");
        if (file.text.size() != file.stamp.size) return fail("'" + entry + "' changed while it was read");
        JsonDocument document;
        std::string error;
        if (document.Parse(file.text, error)) {
            file.document = document.Packed();
            file.text.clear();
        }
        files.push_back(std::move(file));
    }
    if (ec) return fail(ec.message());
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });

    std::string out(sizeof(Header) + folders.size() * sizeof(FolderRecord) + files.size() * sizeof(FileRecord), '\0');
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.folders = folders.size();
    header.files = files.size();
    std::memcpy(out.data(), &header, sizeof header);
    std::size_t at = sizeof(Header);
    auto append = [&](std::string_view bytes) {
        const std::uint64_t offset = out.size();
        out.append(bytes);
        return offset;
    };
    for (const Folder& folder : folders) {
        const FolderRecord record{append(folder.path), folder.path.size(), folder.modified};
        std::memcpy(out.data() + at, &record, sizeof record);
        at += sizeof record;
    }
    // The paths side by side: every load looks one up, and they stay in the cache together.
    std::vector<std::uint64_t> pathOffsets;
    pathOffsets.reserve(files.size());
    for (const File& file : files) pathOffsets.push_back(append(file.path));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const File& file = files[i];
        const std::uint64_t pathOffset = pathOffsets[i];
        const std::uint64_t textOffset = file.text.empty() ? 0 : append(file.text);
        std::uint64_t documentOffset = 0;
        if (!file.document.empty()) {
            out.resize((out.size() + 7) / 8 * 8, '\0');
            documentOffset = append(file.document);
        }
        const FileRecord record{pathOffset,
                                file.path.size(),
                                file.stamp.size,
                                file.stamp.modified,
                                file.stamp.inode,
                                textOffset,
                                file.text.size(),
                                documentOffset,
                                file.document.size(),
                                FileChecksum(file.path, file.text, file.document)};
        std::memcpy(out.data() + at, &record, sizeof record);
        at += sizeof record;
    }
    header.checksum = TableChecksum(header, std::string_view(out).substr(sizeof(Header), at - sizeof(Header)), [&](auto add) {
        for (const Folder& folder : folders) add(folder.path);
    });
    std::memcpy(out.data(), &header, sizeof header);

    // Written beside and renamed over, so that a reader never maps half a pack.
    std::string why;
    if (!ReplaceWholeFile(packFile, out, why)) return fail(why);
    return true;
}

PackedContent::~PackedContent() {
    if (map_) ::munmap(map_, size_);
}

std::unique_ptr<PackedContent> PackedContent::Open(const fs::path& packFile, const fs::path& contentRoot) {
    const std::string name = packFile.string();
    auto unused = [&](const std::string& why) {
        Log::Warning("Content pack '" + name + "' is not used (" + why + "); the content folder is read instead");
        return nullptr;
    };
    const int fd = ::open(packFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unused(std::strerror(errno));
    struct stat info{};
    void* map = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= static_cast<off_t>(sizeof(Header)))
        map = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return unused("not a pack");
    auto pack = std::make_unique<PackedContent>();
    pack->map_ = map;
    pack->size_ = static_cast<std::size_t>(info.st_size);
    const char* bytes = static_cast<const char*>(map);
    const std::size_t size = pack->size_;

    Header header{};
    std::memcpy(&header, bytes, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic - kVersionBytes) != 0) return unused("not a pack");
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return unused("written by another version");
    const std::uint64_t records = sizeof(Header);
    if (header.folders > size / sizeof(FolderRecord) || header.files > size / sizeof(FileRecord) ||
        records + header.folders * sizeof(FolderRecord) + header.files * sizeof(FileRecord) > size)
        return unused("damaged: its records run past its end");
    auto range = [&](std::uint64_t offset, std::uint64_t length, std::string_view& out) {
        if (offset > size || length > size - offset) return false;
        out = std::string_view(bytes + offset, length);
        return true;
    };
    const std::string root = contentRoot.native();
    std::string file;
    auto fullPath = [&](std::string_view path, std::string_view suffix) {
        file.assign(root);
        if (!path.empty()) file.append("/").append(path);
        file.append(suffix);
        return file;
    };

    // The records and folder names are checked before any is believed: a damaged one would
    // otherwise read as a folder or file that changed, or leave files out without a word.
    std::vector<std::string_view> folderPaths(header.folders);
    for (std::uint64_t i = 0; i < header.folders; ++i) {
        FolderRecord record{};
        std::memcpy(&record, bytes + records + i * sizeof record, sizeof record);
        if (!range(record.pathOffset, record.pathLength, folderPaths[i])) return unused("damaged: a folder name runs past its end");
    }
    const std::string_view tables(bytes + records, header.folders * sizeof(FolderRecord) + header.files * sizeof(FileRecord));
    if (TableChecksum(header, tables, [&](auto add) {
            for (std::string_view path : folderPaths) add(path);
        }) != header.checksum)
        return unused("damaged: its records do not match their checksum");

    // A folder's time changes when an entry is added, removed or renamed in it: these few checks
    // make the pack's listings the folder's own.
    for (std::uint64_t i = 0; i < header.folders; ++i) {
        FolderRecord record{};
        std::memcpy(&record, bytes + records + i * sizeof record, sizeof record);
        struct stat folder{};
        if (::stat(fullPath(folderPaths[i], "").c_str(), &folder) != 0 || ModifiedNs(folder) != record.modified)
            return unused("out of date: folder '" + std::string(folderPaths[i]) + "' changed since it was written");
    }

    const std::uint64_t fileRecords = records + header.folders * sizeof(FolderRecord);
    std::vector<FileRecord> stamps(header.files);
    pack->entries_.resize(header.files);
    for (std::uint64_t i = 0; i < header.files; ++i) {
        FileRecord& record = stamps[i];
        std::memcpy(&record, bytes + fileRecords + i * sizeof record, sizeof record);
        Entry& entry = pack->entries_[i];
        if (!range(record.pathOffset, record.pathLength, entry.path) || !range(record.textOffset, record.textLength, entry.text) ||
            !range(record.documentOffset, record.documentLength, entry.document))
            return unused("damaged: a file runs past its end");
        if (i > 0 && !(pack->entries_[i - 1].path < entry.path)) return unused("damaged: its files are out of order");
    }

    // Edits in place leave the folders as they were: every file's stamp is compared too. Path
    // lookups dominate, so large packs are checked by a few threads at once. The same threads
    // check each file's stored bytes against its checksum and its parsed form, which is then read
    // without a check.
    std::atomic<std::uint64_t> firstChanged{header.files}, firstDamaged{header.files};
    auto lowest = [](std::atomic<std::uint64_t>& first, std::uint64_t i) {
        std::uint64_t seen = first.load();
        while (i < seen && !first.compare_exchange_weak(seen, i)) {
        }
    };
    auto check = [&](std::uint64_t begin, std::uint64_t end) {
        // Files in path order come folder by folder: each is looked up in its open folder, which
        // spares the kernel walking the whole path for every file.
        std::string path;
        std::string_view openFolder;
        int folderFd = -1;
        struct Closer {
            int& fd;
            ~Closer() {
                if (fd >= 0) ::close(fd);
            }
        } closer{folderFd};
        for (std::uint64_t i = begin; i < end && i < firstChanged.load(std::memory_order_relaxed); ++i) {
            Entry& entry = pack->entries_[i];
            const FileRecord& record = stamps[i];
            // The records passed their checksum, so the path is the one packed; the stored bytes
            // are checked here, before anything is taken from them.
            if (FileChecksum(entry.path, entry.text, entry.document) != record.checksum) {
                lowest(firstDamaged, i);
                continue;
            }
            entry.hash = HashOf(entry.path);
            const auto slash = entry.path.rfind('/');
            const std::string_view folder = slash == std::string_view::npos ? std::string_view() : entry.path.substr(0, slash);
            if (folderFd < 0 || folder != openFolder) {
                if (folderFd >= 0) ::close(folderFd);
                path.assign(root);
                if (!folder.empty()) path.append("/").append(folder);
                folderFd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                openFolder = folder;
            }
            path.assign(slash == std::string_view::npos ? entry.path : entry.path.substr(slash + 1)).append(kExtension);
            Stamp now;
            if (!StampAt(folderFd, path, now) || now.size != record.size || now.modified != record.modified ||
                now.inode != record.inode) {
                lowest(firstChanged, i);
                return;
            }
            if (!entry.document.empty() && !JsonDocument::CheckPacked(entry.document)) lowest(firstDamaged, i);
        }
    };
    constexpr std::uint64_t kFilesPerThread = 1024;
    // Each stamp is a system call: at 10,000 files that is milliseconds of work on every thread.
    constexpr unsigned kMaxThreads = 8;
    const std::uint64_t threads =
        std::clamp<std::uint64_t>(header.files / kFilesPerThread, 1, std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency())));
    if (threads == 1) {
        check(0, header.files);
    } else {
        std::vector<std::thread> workers;
        const std::uint64_t slice = (header.files + threads - 1) / threads;
        for (std::uint64_t t = 1; t < threads; ++t) workers.emplace_back(check, t * slice, std::min(header.files, (t + 1) * slice));
        check(0, std::min(header.files, slice));
        for (auto& w : workers) w.join();
    }
    // Damage is told first: a damaged pack says nothing true about the folder.
    if (const std::uint64_t i = firstDamaged.load(); i < header.files) {
        const std::string file = std::string(pack->entries_[i].path) + ".json";
        if (FileChecksum(pack->entries_[i].path, pack->entries_[i].text, pack->entries_[i].document) != stamps[i].checksum)
            return unused("damaged: '" + file + "' does not match its checksum");
        return unused("damaged: the parsed form of '" + file + "' is inconsistent");
    }
    if (const std::uint64_t i = firstChanged.load(); i < header.files)
        return unused("out of date: '" + std::string(pack->entries_[i].path) + ".json' changed since it was written");
    pack->Index();
    return pack;
}

std::size_t PackedContent::HashOf(std::string_view path) { return std::hash<std::string_view>{}(path); }

void PackedContent::Index() {
    std::size_t size = 16;
    while (size < entries_.size() * 2) size *= 2;
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash & mask;
        while (slots_[slot]) slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

std::optional<std::size_t> PackedContent::Find(std::string_view path) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t hash = HashOf(path), mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot]; slot = (slot + 1) & mask) {
        const Entry& e = entries_[slots_[slot] - 1];
        if (e.hash == hash && e.path == path) return static_cast<std::size_t>(slots_[slot] - 1);
    }
    return std::nullopt;
}

bool PackedContent::DocumentAt(std::size_t index, JsonDocument& out) const {
    const Entry& entry = entries_[index];
    if (entry.document.empty()) return false;
    out = JsonDocument::FromCheckedPacked(entry.document);  // checked when the pack was opened
    return true;
}

std::pair<std::size_t, std::size_t> PackedContent::Range(std::string_view folder) const {
    std::string prefix(folder);
    if (!prefix.empty()) prefix += '/';
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), std::string_view(prefix),
                                        [](const Entry& e, std::string_view p) { return e.path < p; });
    auto last = first;
    while (last != entries_.end() && last->path.starts_with(prefix)) ++last;
    return {static_cast<std::size_t>(first - entries_.begin()), static_cast<std::size_t>(last - entries_.begin())};
}

}  // namespace Engine
