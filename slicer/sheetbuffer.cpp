// SPDX-License-Identifier: GPL-3.0-or-later
#include "slicer/sheetbuffer.h"

#include <QColorSpace>

#include <cstdint>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace sheetbuffer {

namespace {

// Below this the faults are few and the advice is not worth a system call.
constexpr qsizetype adviseFrom = 8 * 1024 * 1024;

void adviseHugePages(QImage& image)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (image.sizeInBytes() < adviseFrom)
        return;
    // Only whole huge pages inside the buffer: the advice must not reach
    // memory that belongs to anything else.
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t end = begin + std::uintptr_t(image.sizeInBytes());
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = end & ~(hugePage - 1);
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(image);
#endif
}

}  // namespace

QImage allocate(const QSize& size, QImage::Format format)
{
    QImage image(size, format);
    if (!image.isNull())
        adviseHugePages(image);
    return image;
}

QImage copy(const QImage& image)
{
    QImage copied = allocate(image.size(), image.format());
    if (copied.isNull())
        return copied;
    Q_ASSERT(copied.bytesPerLine() == image.bytesPerLine());
    std::memcpy(copied.bits(), image.constBits(), size_t(image.sizeInBytes()));
    copied.setColorSpace(image.colorSpace());
    return copied;
}

}  // namespace sheetbuffer
