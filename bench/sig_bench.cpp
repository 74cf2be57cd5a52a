// Throughput of the signature calculator over one file: each signature type, the signature with
// the partial CRC gathered in the same read ("SHA256+CRC"), and plain block reads as the floor
// ("READ"). Prints one line per measurement: "<name> <bytes> <best seconds> <MB/s>"; with a name
// argument, only that one. sig_bench.sh puts the command-line tools beside these numbers.
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/files/ZOA_VirtualFile.h"
#include "zum/scan/SignatureCalc.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct BenchFile {
    void operator()(ZOA_VirtualFile* f) const { f->Destroy(); }
};

// The floor: the same block reads, no hashing.
bool ReadOnly(const char* path, uint64_t* bytes) {
    uint32_t error = 0;
    std::unique_ptr<ZOA_VirtualFile, BenchFile> file(ZOA_CreateFile(path, ZOA_FILE_MODE_COPY_SOURCE, &error));
    if (!file) return false;
    std::vector<uint8_t> buffer(norv::SignatureCalc::kBlockSize);
    uint64_t offset = 0;
    for (;;) {
        uint32_t done = 0;
        if (!file->ReadAt(buffer.data(), static_cast<uint32_t>(buffer.size()), offset, &done, &error))
            return false;
        if (done == 0) break;
        offset += done;
    }
    *bytes = offset;
    return true;
}

template <class Work> double Best(int repeat, Work work) {
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = Clock::now();
        if (!work()) return -1;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void Print(const char* name, uint64_t bytes, double seconds) {
    if (seconds < 0) {
        std::printf("%s failed\n", name);
        return;
    }
    std::printf("%s %" PRIu64 " %.6f %.1f\n", name, bytes, seconds,
                seconds > 0 ? bytes / seconds / 1e6 : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [REPEAT [NAME]]\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    const int repeat = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* only = argc > 3 ? argv[3] : nullptr;
    auto wanted = [&](const char* name) { return !only || std::strcmp(only, name) == 0; };

    uint64_t bytes = 0;
    if (!ReadOnly(path, &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    if (wanted("READ")) Print("READ", bytes, Best(repeat, [&] { return ReadOnly(path, &bytes); }));

    norv::SignatureCalc calc(nullptr, norv::SignatureCalc::kDefaultPartialLength);
    uint8_t signature[ZOA_MAX_SIGNATURE_LENGTH];
    for (const norv::SignatureTypeInfo& type : norv::SignatureTypes()) {
        if (!wanted(type.name)) continue;
        const double s = Best(repeat, [&] {
            return calc.CalcSignature(path, bytes, type.id, signature, sizeof signature) ==
                   norv::SigResult::Done;
        });
        Print(type.name, bytes, s);
    }
    uint32_t crc = 0;
    if (wanted("SHA256+CRC"))
        Print("SHA256+CRC", bytes, Best(repeat, [&] {
                  return calc.CalcSignature(path, bytes, ZOA_SIGNATURE_SHA256, signature, sizeof signature,
                                            &crc) == norv::SigResult::Done;
              }));
    return 0;
}
