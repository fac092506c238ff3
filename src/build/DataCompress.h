// The compression component: compresses one input file per StartCompress and hands the
// compressed stream, in order, to a write callback, then signals completion once.
#pragma once

#include "platform/NativeFile.h"

#include <cstdint>

namespace qb {

// Receives compressed bytes; must take all of them, set *accepted to count and give true.
using CompressWriteCallBack = bool (*)(void* context, const std::uint8_t* bytes, std::uint32_t count,
                                       std::uint32_t* accepted);
// Called exactly once per StartCompress, after the last write, also for empty input.
using CompressCompleteCallBack = void (*)(void* context);

class TCCSuperDataCompress
{
public:
    TCCSuperDataCompress();
    ~TCCSuperDataCompress();
    TCCSuperDataCompress(const TCCSuperDataCompress&) = delete;
    TCCSuperDataCompress& operator=(const TCCSuperDataCompress&) = delete;

    // The 32-bit password the stream is scrambled with (the installer uses the same one).
    void SetPass(std::uint32_t password);
    // The deflate level (1 to 12).
    void SetLevel(int level);
    // The source file, positioned at its start; borrowed, never closed here.
    void SetInFileHandle(NativeFileHandle handle);
    // The data file the packager has open; kept for the interface, never written here.
    void SetOutFileHandle(NativeFileHandle handle);
    void SetWriteCallBack(CompressWriteCallBack callBack, void* context = nullptr);
    void SetCompressCompleteCallBack(CompressCompleteCallBack callBack, void* context = nullptr);
    // Compresses the current input. May return before the work is done; the callbacks may
    // come from another thread.
    void StartCompress();
    // Asks a running compression to stop early; the completion callback still comes once.
    void CancelCompress();
};

} // namespace qb
