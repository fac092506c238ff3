// Compression speed of the packer's data stream on one real file, at the default level and at
// the highest: megabytes per second and the output's share of the input. Built on demand by
// bench/compress-throughput.sh, never as a test (a clock has no place in the suite).
#include "package/codec/CompressSettings.h"
#include "package/codec/DataCompress.h"
#include "platform/NativeFile.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <semaphore>

int main(int argc, char** argv)
{
    using namespace qb;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    for (int level : {6, 12}) {
        NativeFileHandle input = OpenNativeFile(argv[1], FileOpenMode::Read);
        if (input == kInvalidFileHandle) {
            std::fprintf(stderr, "%s cannot be opened\n", argv[1]);
            return 1;
        }
        TCCSuperDataCompress compress;
        compress.SetPass(kDefaultCompressPassword);
        compress.SetLevel(level);
        std::atomic<std::uint64_t> written{0};
        std::binary_semaphore done{0};
        struct Context
        {
            std::atomic<std::uint64_t>* written;
            std::binary_semaphore* done;
        } context{&written, &done};
        compress.SetInFileHandle(input);
        compress.SetWriteCallBack(
            [](void* c, const std::uint8_t*, std::uint32_t count, std::uint32_t* accepted) {
                *static_cast<Context*>(c)->written += count;
                *accepted = count;
                return true;
            },
            &context);
        compress.SetCompressCompleteCallBack([](void* c) { static_cast<Context*>(c)->done->release(); },
                                             &context);
        const auto start = std::chrono::steady_clock::now();
        compress.StartCompress();
        done.acquire();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CloseNativeFile(input);
        if (!compress.LastCompressSucceeded()) {
            std::fprintf(stderr, "level %d: the compression failed\n", level);
            return 1;
        }
        const double inputMb = static_cast<double>(compress.LastInputSize()) / 1e6;
        std::printf("level %2d: %.1f MB in %.2f s = %.1f MB/s, output %.1f%% of input\n", level, inputMb,
                    seconds, inputMb / seconds, 100.0 * static_cast<double>(written) / 1e6 / inputMb);
    }
    return 0;
}
