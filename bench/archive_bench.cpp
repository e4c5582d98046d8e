/*
 * Measures the time and peak memory of encrypting and decrypting a proof archive, next to a floor
 * made of the bare cryptographic calls. Each benchmark builds its ZIP of random bytes before its
 * timed loop; the two archive benchmarks then drive ArchiveService through runToEnd and pass their
 * highest memory reading to reportPeak. main registers all four benchmarks for each size, so the
 * floor and the service can be compared at equal input.
 */
#include "identity/services/archive_service.h"
#include "peak_memory.h"
#include "run_to_end.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <string>
#include <vector>
#include <zip.h>

using quorvantis::identity::ArchiveService;

namespace {

// Being 64-bit, it also makes the products with the benchmark argument 64-bit.
constexpr qint64 kMiB = 1 << 20;
const QString kPassword = QStringLiteral("mot de passe du banc d'essai");

// A stored (uncompressed) ZIP of random bytes, the shape of a proof archive of incompressible files.
QByteArray plainZipOf(qint64 size) {
    // The 200 bytes held back leave room for the ZIP's own records, so the whole file comes close
    // to size. The size must be above 200; the smallest used is 1 MiB.
    QByteArray content(size - 200, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(content.data()), static_cast<int>(content.size()));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("plain.zip")).toUtf8();
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The last argument, 0, leaves the buffer in the caller's hands. libzip reads it only when the
    // archive is closed, so content must live until zip_close returns.
    zip_source_t* source = zip_source_buffer(archive, content.constData(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, "files/data.bin", source, 0);
    // Storing the entry as it is spares a useless attempt to deflate random bytes.
    zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
    zip_close(archive);
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void reportPeak(benchmark::State& state, qint64 extraBytes, qint64 inputBytes, qint64 plainBytes) {
    // The input was in memory before PeakMemory was created, so it is added to the extra bytes
    // here. With a 64 MiB plain input and 64 MiB extra, peak_MiB is 128 and peak_over_plain 2.
    state.counters["peak_MiB"] = double(extraBytes + inputBytes) / kMiB;
    state.counters["peak_over_plain"] = double(extraBytes + inputBytes) / double(plainBytes);
    // Both directions count plain bytes, which makes their throughputs comparable.
    state.SetBytesProcessed(state.iterations() * plainBytes);
}

void encryptArchive(benchmark::State& state) {
    const QByteArray plain = plainZipOf(state.range(0) * kMiB);
    qint64 peak = 0;
    for (auto _ : state) {
        // Created anew in each iteration, so a reading belongs to one operation; the largest of
        // them is reported.
        const PeakMemory memory;
        benchmark::DoNotOptimize(runToEnd(ArchiveService::encryptArchiveV2(kPassword, plain)));
        peak = std::max(peak, memory.extraBytes());
    }
    reportPeak(state, peak, plain.size(), plain.size());
}

void decryptArchive(benchmark::State& state) {
    const QByteArray plain = plainZipOf(state.range(0) * kMiB);
    // Encrypted once, ahead of the loop, so that the timing covers decryption alone.
    const QByteArray archive = runToEnd(ArchiveService::encryptArchiveV2(kPassword, plain)).bytes;
    qint64 peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        benchmark::DoNotOptimize(runToEnd(ArchiveService::decryptArchive(archive, kPassword)));
        peak = std::max(peak, memory.extraBytes());
    }
    reportPeak(state, peak, archive.size(), plain.size());
}

// The physical floor: the writer's Argon2id, one AES-256-GCM pass and one SHA-256 pass, straight OpenSSL.
// With freshOutput the ciphertext goes to a new buffer each time, as an archive must; without, the
// buffer is reused and its pages are never faulted in again.
void floorOfArchive(benchmark::State& state, bool freshOutput) {
    const QByteArray plain = plainZipOf(state.range(0) * kMiB);
    // GCM ciphertext is as long as its plaintext. The 16 bytes more match the size of the tag,
    // although the tag itself is read into its own array below.
    std::vector<unsigned char> reused(static_cast<size_t>(plain.size()) + 16);
    unsigned char key[32], salt[16] = {}, nonce[12] = {}, tag[16], digest[32];
    const QByteArray password = kPassword.toUtf8();
    for (auto _ : state) {
        QByteArray fresh;
        unsigned char* out = reused.data();
        if (freshOutput) {
            // Left uninitialised so that its pages are first touched by the encryption, which then
            // bears the cost of the page faults. A cleared buffer would add a pass over the
            // memory.
            fresh = QByteArray(plain.size() + 16, Qt::Uninitialized);
            out = reinterpret_cast<unsigned char*>(fresh.data());
        }
        // Two passes over 19,456 KiB (19 MiB) with one lane. This cost does not depend on the
        // archive's size, so it weighs far more at 1 MiB than at 64.
        argon2id_hash_raw(2, 19456, 1, password.constData(), password.size(), salt, sizeof salt, key,
                          sizeof key);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce);
        int written = 0;
        // OpenSSL takes the length as an int; the largest case, 512 MiB or 2^29 bytes, still fits
        // in one call.
        EVP_EncryptUpdate(context, out, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(context, out + written, &written);
        // The tag exists only once EVP_EncryptFinal_ex has run, so this order must stay.
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
        EVP_CIPHER_CTX_free(context);
        SHA256(out, static_cast<size_t>(plain.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

} // namespace

// --large adds the 512 MiB cases, which take several seconds each.
int main(int argc, char** argv) {
    std::vector<char*> args;
    bool large = false;
    for (int i = 0; i < argc; ++i) {
        // The switch is kept out of args, so neither Qt nor the benchmark library sees an option
        // it does not know.
        if (std::strcmp(argv[i], "--large") == 0) {
            large = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    // A fixed threshold keeps large buffers in their own mappings, returned on release, so the peak of one
    // operation is not hidden by memory that an earlier one left in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // QCoreApplication keeps a reference to count and uses the argument array, so count and args
    // must both outlive it.
    int count = static_cast<int>(args.size());
    QCoreApplication application(count, args.data());
    std::vector<int64_t> sizes{1, 64};
    if (large) {
        sizes.push_back(512);
    }
    // Going size by size prints the floors right beside the service's figures for the same input.
    for (const int64_t size : sizes) {
        benchmark::RegisterBenchmark("Floor", floorOfArchive, false)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("FloorFreshOutput", floorOfArchive, true)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("EncryptArchiveV2", encryptArchive)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DecryptArchive", decryptArchive)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
