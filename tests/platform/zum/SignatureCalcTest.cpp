/*
 * Checks file signatures and the partial CRC of SignatureCalc against answers obtained another
 * way: command-line tools for the signatures and zlib for the CRC. The helpers at the top make
 * repeatable file contents, work out the expected CRC, turn a signature into hex and supply a
 * progress callback that can disturb a file in mid-read. The tests write files into a temporary
 * directory, then go from plain results to failures, changes during reading, stops, scanned stats,
 * files read ahead and threads. Read-ahead data belongs to the calling thread and outlives a
 * single calculator, so tests that use it must consume or forget it before going on.
 */
#include "zum/scan/SignatureCalc.h"
#include "support/TestSupport.h"
#include "zoa/files/BatchReader.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/files/ZOA_VirtualFile.h"
#include "zoa/threads/ZOA_Event.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using norv::SignatureCalc;
using norv::SigResult;
using norv::test::RemoveTree;
using norv::test::RunCommand;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// Sizes and offsets below are written as multiples of this, so that they keep landing on, just
// before or just after a block edge if the block size changes.
constexpr uint32_t kSigBlock = SignatureCalc::kBlockSize;

// The standard fixes the output of mt19937 for a given seed, so a failing case can be repeated
// with the same bytes. Each 32-bit draw fills four bytes, lowest first.
std::string SigRandomBytes(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (size_t i = 0; i < size; i += 4) {
        const uint32_t r = gen();
        // The second condition cuts the last draw short: with size 6 the second draw fills bytes 4
        // and 5 and its upper half is dropped.
        for (size_t k = 0; k < 4 && i + k < size; ++k)
            out[i + k] = static_cast<char>((r >> (8 * k)) & 0xFF);
    }
    return out;
}

// crc32_z takes a size_t length, where crc32 takes a uInt. The start value 0 begins a fresh CRC,
// and empty input leaves it at 0.
uint32_t SigZlibCrc(const std::string& bytes) {
    return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// The partial CRC worked out from the bytes: first l and last l, or all of a small file.
uint32_t SigExpectedCrc(const std::string& bytes, uint32_t l) {
    // The 2ull widens the product to 64 bits, so a large l cannot wrap. With l 1024, a 2048-byte
    // file is taken whole, while one of 2049 bytes gives bytes 0 to 1023 and 1025 to 2048 and
    // leaves out byte 1024.
    std::string covered =
        bytes.size() <= 2ull * l ? bytes : bytes.substr(0, l) + bytes.substr(bytes.size() - l);
    // A computed 0 is reported as 1, so 0 is not a possible result; an empty file therefore has
    // the CRC 1.
    const uint32_t crc = SigZlibCrc(covered);
    return crc == 0 ? 1 : crc;
}

// A failure comes back as text instead of an assertion. It cannot equal a hex string, so the
// caller's comparison fails and prints the reason, and worker threads can use the helper too. A
// null crc asks for the signature alone.
std::string SigHexOf(SignatureCalc& calc, const std::string& path, uint32_t type, uint32_t* crc = nullptr) {
    uint8_t sig[ZOA_MAX_SIGNATURE_LENGTH] = {};
    if (calc.CalcSignature(path.c_str(), SignatureCalc::kAnySize, type, sig, sizeof sig, crc) !=
        SigResult::Done)
        return "failed: " + calc.GetErrorText();
    // The buffer has room for the longest signature, so the length for this type decides how many
    // bytes become hex. The lookup result is used unchecked because an unknown type has already
    // failed in CalcSignature.
    return norv::SignatureHex(sig, norv::FindSignatureType(type)->length);
}

// Four bytes appended to text that make zlib's CRC-32 of the whole exactly 0. The CRC of a fixed
// length is affine in the data bits, so the bytes solve a 32 x 32 system over GF(2).
std::string SigForgeZeroCrc(const std::string& text) {
    // Gives the CRC of text followed by x as four bytes, lowest first. The final loop of the
    // function must append x in the same order, or the solution would not fit.
    auto crcWith = [&](uint32_t x) {
        std::string t = text;
        for (int i = 0; i < 4; ++i)
            t += static_cast<char>((x >> (8 * i)) & 0xFF);
        return SigZlibCrc(t);
    };
    // The constant part of the affine map: the CRC with four zero bytes appended. XORing it out of
    // another CRC of the same length leaves a part that is linear in the appended bits.
    const uint32_t base = crcWith(0);
    // Pairs a set of appended bits, combination, with the CRC change it causes, value. Each
    // elimination step XORs both fields together, which keeps crcWith(combination) ^ base equal to
    // value.
    struct Row {
        uint32_t value, combination;
    };
    // Holds independent rows. The highest set bit of a row is its pivot, and after each insertion
    // no other row contains that bit.
    std::vector<Row> basis;
    for (int bit = 0; bit < 32; ++bit) {
        Row row{crcWith(1u << bit) ^ base, 1u << bit};
        // Removes the pivots already in the basis from the new row. Stored values are nonzero,
        // which __builtin_clz needs, as its result for 0 is undefined.
        for (const Row& b : basis)
            if (row.value & (1u << (31 - __builtin_clz(b.value))))
                row.value ^= b.value, row.combination ^= b.combination;
        // A row reduced to zero depends on earlier ones and adds nothing. Skipping it also keeps 0
        // away from __builtin_clz on the next line.
        if (!row.value) continue;
        const uint32_t pivot = 1u << (31 - __builtin_clz(row.value));
        // Clears the new pivot from the older rows. Their own pivots stay, since the new row was
        // already cleared of those, and so the rows can later be applied in any order.
        for (Row& b : basis)
            if (b.value & pivot) b.value ^= row.value, b.combination ^= row.combination;
        basis.push_back(row);
    }
    // The CRC becomes 0 when the change made by x equals base, because base ^ base is 0. Whenever
    // a pivot bit is set in target, that row is XORed away and its bits are collected in x.
    uint32_t target = base, x = 0;
    for (const Row& b : basis)
        if (target & (1u << (31 - __builtin_clz(b.value)))) target ^= b.value, x ^= b.combination;
    std::string out = text;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((x >> (8 * i)) & 0xFF);
    return out;
}

// Travels through the void pointer of the progress callback, so a function without captures can
// reach the path and the event. Use a fresh object for each calculation, since calls must start at
// 0 for the change to happen.
struct SigFileChange {
    std::string path;
    int calls = 0;
    int (*change)(SigFileChange*) = nullptr;
    ZOA_Event* stop = nullptr;
};

// Runs the change at the first progress report and just counts the later ones. The result of the
// change becomes the callback's answer, so a file change that reports 0 ends the work as Stopped,
// and a test waiting for Failed notices that its setup did not work.
int SigChangeAfterFirstBlock(uint64_t, uint64_t, void* data) {
    auto* c = static_cast<SigFileChange*>(data);
    if (++c->calls == 1 && c->change) return c->change(c);
    return 1;
}

} // namespace

TEST(SignatureType, TableNamesAndLengths) {
    struct Want {
        uint32_t id;
        const char* name;
        uint32_t length;
    } want[] = {{0, "SHA256", 32},  {1, "SHA1", 20},    {2, "MD5", 16},
                {5, "BLAKE2S", 32}, {6, "BLAKE2B", 64}, {7, "SHA512", 64}};
    // Comparing the counts catches a type added to the table without a row here, which the loop
    // alone would miss.
    ASSERT_EQ(norv::SignatureTypes().size(), std::size(want));
    for (const Want& w : want) {
        const norv::SignatureTypeInfo* info = norv::FindSignatureType(w.id);
        ASSERT_NE(info, nullptr) << w.id;
        EXPECT_STREQ(info->name, w.name);
        EXPECT_EQ(info->length, w.length);
        EXPECT_STREQ(ZOA_GetSignatureSName(w.id), w.name);
        // Compares addresses, not contents: both lookups must lead to the same table entry.
        EXPECT_EQ(norv::FindSignatureTypeByName(w.name), info);
    }
    // The ids have a gap: 3 and 4 lie between valid types, and 8 is one past the last. The name
    // lookup for such an id gives the text INV instead of null.
    EXPECT_EQ(norv::FindSignatureType(3), nullptr);
    EXPECT_EQ(norv::FindSignatureType(4), nullptr);
    EXPECT_EQ(norv::FindSignatureType(8), nullptr);
    EXPECT_STREQ(ZOA_GetSignatureSName(4), "INV");
    EXPECT_EQ(norv::FindSignatureTypeByName("sha256"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(norv::FindSignatureTypeByName(nullptr), nullptr);
}

TEST(SignatureCalc, SignaturesEqualTheCommandLineTools) {
    TempDir dir;
    // The sizes sit on both sides of a read chunk and of a block, where a loop that is off by one
    // would drop or repeat bytes. Each random file has its own seed.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"one", "a"},
        {"read-chunk", SigRandomBytes(SignatureCalc::kReadChunk, 5)},
        {"read-chunk-plus-one", SigRandomBytes(SignatureCalc::kReadChunk + 1, 6)},
        {"block", SigRandomBytes(kSigBlock, 1)},
        {"block-plus-one", SigRandomBytes(kSigBlock + 1, 2)},
        {"several", SigRandomBytes(3 * kSigBlock + 12345, 3)},
        // Long enough to be read one block ahead of the hashing, ending inside a block and on one.
        {"read ahead", SigRandomBytes(SignatureCalc::kOverlapSpan + 12345, 7)},
        {"read ahead, whole blocks", SigRandomBytes(SignatureCalc::kOverlapSpan + kSigBlock, 8)},
    };
    // Every tool has to print the hex digest first and then a space, as the parsing below relies
    // on it. The -r option makes openssl use that layout, and b2sum prints 512 bits by default,
    // which matches the 64 bytes of BLAKE2B.
    const std::pair<uint32_t, const char*> tools[] = {
        {ZOA_SIGNATURE_SHA256, "sha256sum"}, {ZOA_SIGNATURE_SHA1, "sha1sum"},
        {ZOA_SIGNATURE_MD5, "md5sum"},       {ZOA_SIGNATURE_SHA512, "sha512sum"},
        {ZOA_SIGNATURE_BLAKE2B, "b2sum"},    {ZOA_SIGNATURE_BLAKE2S, "openssl dgst -blake2s256 -r"},
    };
    // One calculator serves all files and types, so state left over from one calculation would
    // spoil the next and show up here.
    SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
    for (const auto& [name, bytes] : files) {
        const std::string path = dir / name;
        WriteFile(path, bytes);
        // The CRC computed alone is the reference for the one computed along with each signature.
        // It must be the same whichever hash type runs beside it.
        uint32_t crcApart = 0;
        ASSERT_EQ(calc.CalcCrc(path.c_str(), bytes.size(), &crcApart), SigResult::Done);
        for (const auto& [type, tool] : tools) {
            int status = -1;
            // The quotes are needed because some of the file names contain spaces.
            std::string out = RunCommand(std::string(tool) + " '" + path + "'", &status);
            ASSERT_EQ(status, 0) << tool;
            const std::string expected = out.substr(0, out.find(' '));
            EXPECT_EQ(SigHexOf(calc, path, type), expected) << tool << " on " << name;
            uint32_t crcTogether = 0;
            EXPECT_EQ(SigHexOf(calc, path, type, &crcTogether), expected) << tool << " with CRC on " << name;
            EXPECT_EQ(crcTogether, crcApart) << tool << " on " << name;
        }
    }
}

TEST(SignatureCalc, PartialCrcCoversFirstAndLastBytesInOneOrTwoReads) {
    TempDir dir;
    // With the partial length 1024, the sizes 2047, 2048 and 2049 surround the point where head
    // and tail stop covering the whole file. The others surround a block edge.
    const uint64_t sizes[] = {0,    1,    100,           1024,      2047,          2048,
                              2049, 5000, kSigBlock - 1, kSigBlock, kSigBlock + 1, 2 * kSigBlock + 7};
    // The last length is longer than a block, so a head or tail can cross a block edge. Twice that
    // length is 2 * kSigBlock + 200, so even the largest size above is then covered whole.
    const uint32_t lengths[] = {1024, 4096, kSigBlock + 100};
    for (uint64_t size : sizes) {
        const std::string bytes = SigRandomBytes(size, static_cast<uint32_t>(size));
        const std::string path = dir / ("f" + std::to_string(size));
        WriteFile(path, bytes);
        for (uint32_t l : lengths) {
            // The partial length is fixed when the calculator is built, so each length needs its
            // own.
            SignatureCalc calc(nullptr, l);
            uint32_t apart = 0, together = 0;
            ASSERT_EQ(calc.CalcCrc(path.c_str(), size, &apart), SigResult::Done) << calc.GetErrorText();
            uint8_t sig[64];
            ASSERT_EQ(
                calc.CalcSignature(path.c_str(), size, ZOA_SIGNATURE_SHA256, sig, sizeof sig, &together),
                SigResult::Done);
            EXPECT_EQ(apart, SigExpectedCrc(bytes, l)) << "size " << size << " l " << l;
            EXPECT_EQ(together, apart) << "size " << size << " l " << l;
        }
    }
    // The head ends before headEnd and the tail starts at tailStart. For 10000 bytes that is 1024
    // and 8976, with the bytes between them skipped. At 2048 bytes both are 2048: the head covers
    // the file and the tail is empty.
    const norv::PartialCrcRange big = norv::MakePartialCrcRange(10000, 1024);
    EXPECT_EQ(big.headEnd, 1024u);
    EXPECT_EQ(big.tailStart, 10000u - 1024u);
    const norv::PartialCrcRange small = norv::MakePartialCrcRange(2048, 1024);
    EXPECT_EQ(small.headEnd, 2048u);
    EXPECT_EQ(small.tailStart, 2048u);
}

TEST(SignatureCalc, ComputedZeroCrcBecomesOne) {
    TempDir dir;
    const std::string zeros = dir / "zeros";
    // Zero bytes do not give a zero CRC, because CRC-32 starts from a nonzero register. The file
    // shows that zero content is not mistaken for a zero result.
    WriteFile(zeros, std::string(1024, '\0'));
    const std::string forged = dir / "forged";
    const std::string bytes = SigForgeZeroCrc("content whose CRC-32 is zero");
    // Checks the forged content first; without a raw CRC of 0 the expected 1 below would prove
    // nothing.
    ASSERT_EQ(SigZlibCrc(bytes), 0u);
    WriteFile(forged, bytes);
    const std::string empty = dir / "empty";
    WriteFile(empty, "");

    SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
    uint32_t crc = 0;
    ASSERT_EQ(calc.CalcCrc(zeros.c_str(), 1024, &crc), SigResult::Done);
    EXPECT_NE(crc, 0u);
    // Both files have the raw CRC 0, one by forging and one by being empty. The variable is
    // cleared before each call, so a 1 left from the previous call cannot pass.
    for (const std::string* path : {&forged, &empty}) {
        crc = 0;
        ASSERT_EQ(calc.CalcCrc(path->c_str(), SignatureCalc::kAnySize, &crc), SigResult::Done);
        EXPECT_EQ(crc, 1u) << *path;
        crc = 0;
        uint8_t sig[32];
        ASSERT_EQ(calc.CalcSignature(path->c_str(), SignatureCalc::kAnySize, 0, sig, 32, &crc),
                  SigResult::Done);
        EXPECT_EQ(crc, 1u) << *path;
    }
}

TEST(SignatureCalc, FilesThatChangedOrVanishedFailWithTheSystemText) {
    TempDir dir;
    const std::string path = dir / "data";
    const uint64_t scanned = 3 * kSigBlock;
    WriteFile(path, SigRandomBytes(scanned, 9));
    SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
    uint32_t crc = 0;
    uint8_t sig[64];

    // Leaves one block of the three that the caller still passes as the scanned size. The mismatch
    // must be reported as a failure, not as a result for the shorter file.
    ASSERT_EQ(::truncate(path.c_str(), kSigBlock), 0);
    EXPECT_EQ(calc.CalcCrc(path.c_str(), scanned, &crc), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorCode(), ZOA_ERR_FILE_SIZE_CHANGED);
    EXPECT_EQ(calc.GetErrorText(), "Cannot Read File (File size changed since the scan)");
    EXPECT_EQ(calc.CalcSignature(path.c_str(), scanned, 0, sig, 64, &crc), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorCode(), ZOA_ERR_FILE_SIZE_CHANGED);

    // From here on the path is missing, and the error code is the plain errno value, in the same
    // field that held the ZOA code before.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(calc.CalcCrc(path.c_str(), kSigBlock, &crc), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorCode(), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(calc.GetErrorText(), "Cannot Read File (No such file or directory)");
    EXPECT_EQ(calc.CalcSignature(path.c_str(), kSigBlock, 0, sig, 64), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorText(), "Cannot Read File (No such file or directory)");

    EXPECT_EQ(calc.CalcSignature(path.c_str(), kSigBlock, 3, sig, 64), SigResult::Failed) << "not a type";
    // The file is already gone, yet EINVAL is expected and not ENOENT: a buffer too short for the
    // type takes precedence over the missing file.
    EXPECT_EQ(calc.CalcSignature(path.c_str(), kSigBlock, ZOA_SIGNATURE_SHA512, sig, 32), SigResult::Failed)
        << "buffer shorter than the signature";
    EXPECT_EQ(calc.GetErrorCode(), static_cast<uint32_t>(EINVAL));
}

TEST(SignatureCalc, UnreadableFileFails) {
    TempDir dir;
    const std::string path = dir / "locked";
    WriteFile(path, "secret");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    norv::test::ObeyPermissions obey;
    // Mode 0 does not keep out a process privileged to override permissions. Trying a real open
    // tells whether the refusal can be tested at all in this environment.
    const int probe = ::open(path.c_str(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this process reads files whatever their mode";
    }
    SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
    uint32_t crc = 0;
    EXPECT_EQ(calc.CalcCrc(path.c_str(), 6, &crc), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorText(), "Cannot Read File (Permission denied)");
}

TEST(SignatureCalc, ChangesWhileReadingAreCaught) {
    TempDir dir;
    const std::string path = dir / "moving";
    uint8_t sig[64];
    // The changes are lambdas without captures, because they must convert to plain function
    // pointers. They get the path from the SigFileChange passed to them.
    struct Case {
        const char* what;
        int (*change)(SigFileChange*);
    } cases[] = {
        {"truncated", [](SigFileChange* c) { return ::truncate(c->path.c_str(), 1000) == 0 ? 1 : 0; }},
        {"grown",
         [](SigFileChange* c) {
             const int fd = ::open(c->path.c_str(), O_WRONLY | O_APPEND);
             const bool ok = fd >= 0 && ::write(fd, "more", 4) == 4;
             ::close(fd);
             return ok ? 1 : 0;
         }},
        {"rewritten in place",
         [](SigFileChange* c) {
             const int fd = ::open(c->path.c_str(), O_WRONLY);
             // Alters one byte in the third block and leaves the size alone, so the size cannot
             // give the change away and the file's time has to.
             const bool ok = fd >= 0 && ::pwrite(fd, "X", 1, 2 * kSigBlock + 5) == 1;
             ::close(fd);
             return ok ? 1 : 0;
         }},
    };
    // A long file is read one block ahead of the hashing: the change still shows.
    for (const uint64_t size : {uint64_t{3} * kSigBlock, SignatureCalc::kOverlapSpan + 3 * kSigBlock})
        for (const Case& c : cases) {
            WriteFile(path, SigRandomBytes(size, 4));
            // An old time, so that the rewrite shows even within the file system's clock tick.
            const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
            // Built anew for each case so that calls is 0 and the change runs at the first report.
            SigFileChange change{path, 0, c.change, nullptr};
            SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
            calc.SetProgressCallback(SigChangeAfterFirstBlock, &change);
            EXPECT_EQ(calc.CalcSignature(path.c_str(), size, ZOA_SIGNATURE_SHA256, sig, 64),
                      SigResult::Failed)
                << c.what << " " << size;
            EXPECT_EQ(calc.GetErrorCode(), ZOA_ERR_FILE_CHANGED) << c.what << " " << size;
            EXPECT_EQ(calc.GetErrorText(), "Cannot Read File (File changed while it was being read)")
                << c.what;
        }

    // A small file read in one call: growth after the open shows in that very read.
    WriteFile(path, "small");
    uint32_t error = 0;
    ZOA_VirtualFile* file = ZOA_CreateFile(path.c_str(), ZOA_FILE_MODE_IDENTIFY, &error);
    ASSERT_NE(file, nullptr);
    // The handle was opened on 5 bytes and the path now holds 16, while the caller still passes 5.
    // Reading just those 5 would give a valid-looking signature of a file that no longer exists in
    // that form.
    WriteFile(path, "small and longer");
    SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
    EXPECT_EQ(calc.CalcSignature(file, 5, ZOA_SIGNATURE_MD5, sig, 64), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorCode(), ZOA_ERR_FILE_CHANGED);
    uint32_t crc = 0;
    EXPECT_EQ(calc.CalcCrc(file, 5, &crc), SigResult::Failed);
    EXPECT_EQ(calc.GetErrorCode(), ZOA_ERR_FILE_CHANGED);
    // The overloads that take an open file leave it open, which is why CalcCrc could use the same
    // handle after CalcSignature. Closing it is up to the caller.
    file->Destroy();
}

TEST(SignatureCalc, StopEventEndsTheWorkBetweenBlocks) {
    TempDir dir;
    const std::string path = dir / "big";
    WriteFile(path, SigRandomBytes(4 * kSigBlock, 5));
    // The event has to stay set until Reset is called: the CalcCrc further down must still find it
    // set, and the runs meant to start fresh clear it first.
    ZOA_Event stop(1, 0);
    ASSERT_TRUE(stop.IsValid());
    uint8_t sig[64];
    uint32_t crc = 0;

    SigFileChange change{path, 0, [](SigFileChange* c) { return c->stop->Set(); }, &stop};
    SignatureCalc calc(&stop, SignatureCalc::kDefaultPartialLength);
    calc.SetProgressCallback(SigChangeAfterFirstBlock, &change);
    EXPECT_EQ(calc.CalcSignature(path.c_str(), 4 * kSigBlock, ZOA_SIGNATURE_BLAKE2B, sig, 64, &crc),
              SigResult::Stopped);
    EXPECT_EQ(change.calls, 1) << "no block is read after the stop";
    EXPECT_EQ(calc.GetErrorCode(), static_cast<uint32_t>(ECANCELED));
    {
        // The same for a file read one block ahead of the hashing.
        const std::string longPath = dir / "long";
        const uint64_t size = SignatureCalc::kOverlapSpan + kSigBlock;
        WriteFile(longPath, SigRandomBytes(size, 6));
        stop.Reset();
        SigFileChange stopLong{longPath, 0, [](SigFileChange* c) { return c->stop->Set(); }, &stop};
        SignatureCalc ahead(&stop, SignatureCalc::kDefaultPartialLength);
        ahead.SetProgressCallback(SigChangeAfterFirstBlock, &stopLong);
        EXPECT_EQ(ahead.CalcSignature(longPath.c_str(), size, ZOA_SIGNATURE_SHA256, sig, 64),
                  SigResult::Stopped);
        EXPECT_EQ(stopLong.calls, 1) << "no block is hashed after the stop";
        stop.Set();
    }
    // The callback has already made its one change and now returns 1, so the event, set before the
    // call, is what ends this calculation.
    EXPECT_EQ(calc.CalcCrc(path.c_str(), 4 * kSigBlock, &crc), SigResult::Stopped);

    // With the event cleared, the callback's answer is the only thing left that can stop the next
    // run. It agrees until half of the total is done and then returns 0.
    stop.Reset();
    SignatureCalc refused(&stop, SignatureCalc::kDefaultPartialLength);
    refused.SetProgressCallback([](uint64_t done, uint64_t total, void*) { return done < total / 2 ? 1 : 0; },
                                nullptr);
    EXPECT_EQ(refused.CalcSignature(path.c_str(), 4 * kSigBlock, ZOA_SIGNATURE_SHA1, sig, 64),
              SigResult::Stopped)
        << "a progress callback that returns 0 stops too";
    // Removing the callback lets the same object finish the same file, which shows that a stop
    // leaves nothing behind. A finished run also clears the earlier error code and text.
    refused.SetProgressCallback(nullptr, nullptr);
    EXPECT_EQ(refused.CalcSignature(path.c_str(), 4 * kSigBlock, ZOA_SIGNATURE_SHA1, sig, 64),
              SigResult::Done);
    EXPECT_EQ(refused.GetErrorCode(), 0u);
    EXPECT_EQ(refused.GetErrorText(), "");
}

TEST(SignatureCalc, KeepsTheStatOfTheFileItRead) {
    TempDir dir;
    const std::string path = dir / "linked", other = dir / "other-name";
    WriteFile(path, SigRandomBytes(5000, 6));
    // A second name for the same inode raises its link count to 2, a value that differs from the
    // usual 1 and so has to come from the file itself.
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
    uint32_t crc = 0;
    ASSERT_EQ(calc.CalcCrc(path.c_str(), 5000, &crc), SigResult::Done);
    EXPECT_EQ(calc.GetFileStat().hardLinks, 2u);
    EXPECT_EQ(calc.GetFileStat().size, 5000u);
}

// The scan's stat in place of a look at the open file: what changed at the path since the scan
// fails the read (and never blocks it); an unchanged file gives the usual values, and the result
// keeps the scanned identity, which the checks before an action compare later.
TEST(SignatureCalc, KnownStatOfTheScanStandsForTheOpenFile) {
    TempDir dir;
    const std::string path = dir / "scanned", spare = dir / "spare";
    using Change = std::function<bool(const std::string& bytes)>;
    // Writes at a fixed offset. Offset b.size() makes the file grow, while offset 7 changes one
    // byte and keeps the size.
    auto writeAt = [&](int flags, const char* text, off_t offset) {
        const int fd = ::open(path.c_str(), O_WRONLY | flags);
        const size_t length = std::strlen(text);
        const bool ok = fd >= 0 && ::pwrite(fd, text, length, offset) == static_cast<ssize_t>(length);
        ::close(fd);
        return ok;
    };
    const uint32_t changed = ZOA_ERR_FILE_CHANGED;
    const struct Case {
        const char* what;
        Change change;
        // 0 for done; for a file of one read and one of several reads.
        uint32_t crcCode[2];
        // Index 0 is for the 5000-byte file and index 1 for the one of several blocks. They differ
        // where a change keeps the size: the signature of the long file fails, while its CRC still
        // succeeds.
        uint32_t sigCode[2];
        // Tells whether the results may be compared with those taken before the change. A
        // rewritten file can succeed with other values, so those are not compared.
        bool sameBytes;
        bool sameFile; // the scanned file is still the one at the path
    } cases[] = {
        {"unchanged", [](const std::string&) { return true; }, {0, 0}, {0, 0}, true, true},
        {"grown",
         [&](const std::string& b) { return writeAt(0, "more", static_cast<off_t>(b.size())); },
         {changed, changed},
         {changed, changed},
         false,
         true},
        {"shrunk",
         [&](const std::string&) { return ::truncate(path.c_str(), 3000) == 0; },
         {changed, changed},
         {changed, changed},
         false,
         true},
        // The same size: the look after several reads finds the new time. A single read hashes the
        // new bytes under the scanned identity, which the action check then refuses (a new inode,
        // or a change time the write moved on).
        {"rewritten",
         [&](const std::string&) { return writeAt(0, "X", 7); },
         {0, 0},
         {0, changed},
         false,
         true},
        {"replaced by a copy",
         [&](const std::string& b) {
             // The extra link keeps the old inode in use while the copy is written. Without it the
             // file system could give the freed inode number to the new file, and the copy would
             // look like the original.
             if (::link(path.c_str(), spare.c_str()) != 0 || ::unlink(path.c_str()) != 0) return false;
             WriteFile(path, b);
             return ::unlink(spare.c_str()) == 0;
         },
         {0, 0},
         {0, changed},
         true,
         false},
        {"replaced by a pipe",
         [&](const std::string&) { return ::unlink(path.c_str()) == 0 && ::mkfifo(path.c_str(), 0600) == 0; },
         {ESPIPE, ESPIPE},
         {ESPIPE, ESPIPE},
         false,
         false},
        {"replaced by a directory",
         [&](const std::string&) { return ::unlink(path.c_str()) == 0 && ::mkdir(path.c_str(), 0700) == 0; },
         {EISDIR, EISDIR},
         {EISDIR, EISDIR},
         false,
         false},
    };
    const uint64_t sizes[2] = {5000, 3 * kSigBlock + 17};
    // Each file is read as usual, and read ahead in a batch: the answers are the same.
    const bool canReadAhead = norv::BatchReader::ForThisThread() != nullptr;
    // The second round needs the batch reader and is left out where this thread cannot get one.
    for (int ahead = 0; ahead < (canReadAhead ? 2 : 1); ++ahead)
        for (int n = 0; n < 2; ++n)
            for (const Case& c : cases) {
                const std::string at = std::string(c.what) + ", " + std::to_string(sizes[n]) + " bytes" +
                                       (ahead ? ", read ahead" : "");
                const SignatureCalc::FileAhead batch[] = {{path.c_str(), sizes[n]}};
                // Called before the CRC and again before the signature, because data read ahead
                // serves one calculation.
                auto readAhead = [&] {
                    if (ahead) SignatureCalc::ReadFilesAhead(batch, 1, SignatureCalc::kDefaultPartialLength);
                };
                const std::string bytes = SigRandomBytes(sizes[n], 30 + n);
                // An earlier case may have left a pipe or a directory at the path, where a regular
                // file could not simply be written.
                RemoveTree(path);
                WriteFile(path, bytes);
                // An old time, so that a rewrite shows even within the file system's clock tick.
                const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
                norv::FileStat known;
                // Taken after the times are set, since setting them moves the change time, and
                // before the change is made, so that it plays the part of the scan.
                ASSERT_EQ(norv::StatEntry(AT_FDCWD, path.c_str(), &known), 0);
                SignatureCalc plain(nullptr, SignatureCalc::kDefaultPartialLength);
                uint32_t plainCrc = 0;
                // The reference values come from the unchanged file, so this must run before the
                // change.
                const std::string plainSig = SigHexOf(plain, path, ZOA_SIGNATURE_SHA256, &plainCrc);
                ASSERT_TRUE(c.change(bytes)) << at;

                SignatureCalc calc(nullptr, SignatureCalc::kDefaultPartialLength);
                uint32_t crc = 0;
                readAhead();
                const SigResult crcResult = calc.CalcCrc(path.c_str(), known, &crc);
                EXPECT_EQ(calc.GetErrorCode(), c.crcCode[n]) << at << ": " << calc.GetErrorText();
                EXPECT_EQ(crcResult, c.crcCode[n] ? SigResult::Failed : SigResult::Done) << at;
                if (crcResult == SigResult::Done && c.sameBytes) {
                    EXPECT_EQ(crc, plainCrc) << at;
                }
                // Reading a pipe at an offset gives ESPIPE, and reading a directory gives EISDIR.
                // Both keep the system's text, while a changed file has a text of its own.
                const char* text = c.crcCode[n] == ESPIPE   ? "Cannot Read File (Illegal seek)"
                                   : c.crcCode[n] == EISDIR ? "Cannot Read File (Is a directory)"
                                   : c.crcCode[n] == changed
                                       ? "Cannot Read File (File changed while it was being read)"
                                       : "";
                EXPECT_EQ(calc.GetErrorText(), text) << at;

                uint8_t sig[ZOA_MAX_SIGNATURE_LENGTH] = {};
                crc = 0;
                readAhead();
                const SigResult sigResult =
                    calc.CalcSignature(path.c_str(), known, ZOA_SIGNATURE_SHA256, sig, sizeof sig, &crc);
                EXPECT_EQ(calc.GetErrorCode(), c.sigCode[n]) << at << ": " << calc.GetErrorText();
                EXPECT_EQ(sigResult, c.sigCode[n] ? SigResult::Failed : SigResult::Done) << at;
                // The remaining checks need a finished signature; a failed case has nothing more
                // to compare.
                if (sigResult != SigResult::Done) continue;
                if (c.sameBytes) {
                    EXPECT_EQ(norv::SignatureHex(sig, 32), plainSig) << at;
                    EXPECT_EQ(crc, plainCrc) << at;
                }
                const norv::FileStat& got = calc.GetFileStat();
                // Holds for the short file replaced by a copy too: the result carries the scanned
                // inode although another one is now at the path. That difference is what a later
                // check can notice.
                EXPECT_TRUE(got.device == known.device && got.inode == known.inode &&
                            got.changeTime == known.changeTime && got.hardLinks == known.hardLinks &&
                            got.uid == known.uid && got.size == known.size)
                    << at << ": the scanned identity";
                norv::FileStat now;
                ASSERT_EQ(norv::StatEntry(AT_FDCWD, path.c_str(), &now), 0);
                // Confirms that the case did to the inode what its row says, so a replacement that
                // kept the old inode would not pass unnoticed.
                EXPECT_EQ(now.inode == known.inode, c.sameFile) << at;
            }
}

// What a batch read is kept for: the next calculation of that file on this thread, once, and only
// with the stat and read length it was read for.
TEST(SignatureCalc, AFileReadAheadServesOneCalculationOfIt) {
    if (!norv::BatchReader::ForThisThread()) GTEST_SKIP() << "this kernel offers no io_uring";
    TempDir dir;
    const uint32_t l = SignatureCalc::kDefaultPartialLength;
    // The sizes go up to kWholeCrcRead and one byte past it. Up to that limit the signature can be
    // served from data read ahead; past it only the CRC can.
    struct Case {
        const char* what;
        uint64_t size;
        bool signatureAhead; // small enough for its signature to be read ahead
    } cases[] = {{"one byte", 1, true},
                 {"head and tail meet", 2 * l, true},
                 {"whole in one read", SignatureCalc::kWholeCrcRead, true},
                 {"head and tail", SignatureCalc::kWholeCrcRead + 1, false},
                 {"several blocks", 2 * kSigBlock + 5, false}};
    for (const Case& c : cases) {
        const std::string path = dir / c.what;
        const std::string bytes = SigRandomBytes(c.size, static_cast<uint32_t>(c.size));
        WriteFile(path, bytes);
        norv::FileStat known;
        ASSERT_EQ(norv::StatEntry(AT_FDCWD, path.c_str(), &known), 0);
        SignatureCalc plain(nullptr, l);
        const std::string sha = SigHexOf(plain, path, ZOA_SIGNATURE_SHA256);
        // The missing file comes first on purpose: an entry that cannot be read must not spoil the
        // one after it.
        const SignatureCalc::FileAhead batch[] = {{"/no/such/file", 10}, {path.c_str(), c.size}};
        SignatureCalc calc(nullptr, l);
        uint32_t crc = 0;

        // Gone after its reads: the bytes read ahead stand for it, once.
        SignatureCalc::ReadFilesAhead(batch, 2, l);
        // With the path gone, a result can come only from the bytes read ahead. The second call
        // then has to open the file and gets ENOENT, which shows that the first call used them up.
        ASSERT_EQ(::rename(path.c_str(), (path + ".away").c_str()), 0);
        EXPECT_EQ(calc.CalcCrc(path.c_str(), known, &crc), SigResult::Done)
            << c.what << ": " << calc.GetErrorText();
        EXPECT_EQ(crc, SigExpectedCrc(bytes, l)) << c.what;
        EXPECT_EQ(calc.CalcCrc(path.c_str(), known, &crc), SigResult::Failed) << c.what << ": taken twice";
        EXPECT_EQ(calc.GetErrorCode(), static_cast<uint32_t>(ENOENT)) << c.what;

        ASSERT_EQ(::rename((path + ".away").c_str(), path.c_str()), 0);
        SignatureCalc::ReadFilesAhead(batch, 2, l);
        // Emptying the file after the batch separates the two sources. A signature from kept bytes
        // still matches, while one read from the file finds it changed.
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        uint8_t sig[ZOA_MAX_SIGNATURE_LENGTH] = {};
        const SigResult sigResult =
            calc.CalcSignature(path.c_str(), known, ZOA_SIGNATURE_SHA256, sig, sizeof sig, &crc);
        if (c.signatureAhead) {
            EXPECT_EQ(sigResult, SigResult::Done) << c.what << ": " << calc.GetErrorText();
            EXPECT_EQ(norv::SignatureHex(sig, 32), sha) << c.what;
            EXPECT_EQ(crc, SigExpectedCrc(bytes, l)) << c.what;
        } else {
            EXPECT_EQ(calc.GetErrorCode(), ZOA_ERR_FILE_CHANGED) << c.what << ": read as usual";
        }
        WriteFile(path, bytes);
        // The file has been written again, so the old stat no longer describes it.
        ASSERT_EQ(norv::StatEntry(AT_FDCWD, path.c_str(), &known), 0);

        // Dropped, read for another length, or for another stat: read as usual.
        const std::string other = SigRandomBytes(c.size, 99);
        // Puts different bytes of the same size in place after the batch. The CRC then tells which
        // were used: a match with other means the file was read, one with bytes would mean the
        // kept data was.
        auto readAheadThenRewrite = [&] {
            SignatureCalc::ReadFilesAhead(batch, 2, l);
            WriteFile(path, other);
        };
        readAheadThenRewrite();
        SignatureCalc::ForgetFilesAhead();
        EXPECT_EQ(calc.CalcCrc(path.c_str(), known, &crc), SigResult::Done) << c.what;
        EXPECT_EQ(crc, SigExpectedCrc(other, l)) << c.what << ": forgotten";
        // Restores the first content, so that the next batch picks up bytes and not other.
        WriteFile(path, bytes);
        readAheadThenRewrite();
        SignatureCalc shorter(nullptr, l / 2);
        EXPECT_EQ(shorter.CalcCrc(path.c_str(), known, &crc), SigResult::Done) << c.what;
        EXPECT_EQ(crc, SigExpectedCrc(other, l / 2)) << c.what << ": another length";
        WriteFile(path, bytes);
        readAheadThenRewrite();
        // One byte more than both the kept data and the file have, so neither fits this stat and
        // the calculation must fail.
        norv::FileStat larger = known;
        larger.size += 1;
        EXPECT_EQ(calc.CalcCrc(path.c_str(), larger, &crc), SigResult::Failed) << c.what << ": another size";
        // Empties the thread's kept data, so that nothing carries over into the next case.
        SignatureCalc::ForgetFilesAhead();
    }
}

TEST(SignatureCalc, ThreadsComputeAtTheSameTime) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(dir / ("t" + std::to_string(i)));
        // The files are 0, 1000, 2000 and 3000 bytes longer than a block, so the first ends
        // exactly on a block edge. Separate seeds keep a mix-up between files from passing.
        WriteFile(paths.back(), SigRandomBytes(kSigBlock + 1000 * i, 20 + i));
    }
    std::vector<std::string> expected;
    // The expected values are computed on one thread before the others start.
    SignatureCalc single(nullptr, 1024);
    for (const std::string& p : paths)
        expected.push_back(SigHexOf(single, p, ZOA_SIGNATURE_SHA256) +
                           SigHexOf(single, p, ZOA_SIGNATURE_BLAKE2S));

    // One counter per thread, allocated up front, so the threads write to separate elements and
    // need no lock.
    std::vector<int> mismatches(paths.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < paths.size(); ++t) {
        // Copies t because the loop goes on changing it. The rest is held by reference and stays
        // alive until the joins below.
        threads.emplace_back([&, t] {
            SignatureCalc calc(nullptr, 1024);
            for (int round = 0; round < 5; ++round)
                for (size_t i = 0; i < paths.size(); ++i) {
                    // Starts each thread at a different file: thread 1 takes 1, 2, 3, 0. Different
                    // contents are thus likely to be hashed at the same moment, and shared working
                    // state would mix them. A failed calculation counts as a mismatch too, as its
                    // text differs from the hex.
                    const size_t k = (i + t) % paths.size();
                    if (SigHexOf(calc, paths[k], ZOA_SIGNATURE_SHA256) +
                            SigHexOf(calc, paths[k], ZOA_SIGNATURE_BLAKE2S) !=
                        expected[k])
                        ++mismatches[t];
                }
        });
    }
    // The counters may be read only after all threads have been joined.
    for (std::thread& th : threads)
        th.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}
