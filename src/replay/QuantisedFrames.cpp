/*
 * Packs frames of integer channels into sealed chunks of 64 and unpacks them on demand. Append
 * gathers whole frames until a chunk is full, then Seal picks a bit width per channel and writes
 * the differences from the guesses. Read copies straight from the open frames, or decodes a sealed
 * chunk into a one-chunk cache and copies from there. Seal and Decode must walk the bits in the
 * same order and use the same Guess, or everything after the first mismatch comes out wrong.
 */
#include "replay/QuantisedFrames.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/HeapBlock.h"

namespace {

// Folds the sign into the lowest bit, so small differences of either sign need few bits: 0, -1, 1,
// -2 become 0, 1, 2, 3. For -3, -6 xor -1 gives 5; UnZigZag turns 5 back through 2 xor -1.
uint64_t ZigZag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t u) {
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
}

// Little-endian bit streams through a 64-bit accumulator. A width is at most 35 bits (the zig-zagged
// difference between a 32-bit value and a linear guess from two others), so the accumulator never
// holds more than 42.
class BitWriter {
  public:
    // The writer has no end to check against; the caller must supply room for every bit, which
    // Seal counts beforehand.
    explicit BitWriter(uint8_t* out) : out_(out) {}
    void Write(uint64_t value, int bits) {
        if (bits == 0) return;
        // The value must fit in its width, as higher bits would run into the next value. Writing 5
        // in 3 bits and then 3 in 2 bits leaves 5 + 3 * 8 = 29.
        acc_ |= value << filled_;
        filled_ += bits;
        while (filled_ >= 8) {
            *out_++ = static_cast<uint8_t>(acc_);
            acc_ >>= 8;
            filled_ -= 8;
        }
    }
    // Writes the last partial byte, its unused high bits zero. Call it once, after the final
    // Write.
    void Flush() {
        if (filled_ > 0) *out_ = static_cast<uint8_t>(acc_);
    }

  private:
    uint8_t* out_;
    uint64_t acc_ = 0;
    int filled_ = 0;
};

class BitReader {
  public:
    BitReader(const uint8_t* in, const uint8_t* end) : in_(in), end_(end) {}
    uint64_t Read(int bits) {
        if (bits == 0) return 0;
        while (filled_ < bits) {
            // Past the end the stream reads as zeros instead of running off the buffer.
            uint64_t byte = in_ < end_ ? *in_++ : 0;
            acc_ |= byte << filled_;
            filled_ += 8;
        }
        uint64_t v = acc_ & ((uint64_t{1} << bits) - 1);
        acc_ >>= bits;
        filled_ -= bits;
        return v;
    }

  private:
    const uint8_t* in_;
    const uint8_t* end_;
    uint64_t acc_ = 0;
    int filled_ = 0;
};

// Needs f of at least 1, with the earlier frames already in place. The sum is done in 64 bits
// because 2 * last can leave the 32-bit range. After 100 and 110 the linear guess is 120; the
// previous-value guess is 110.
int64_t Guess(QuantisedFrames::Predict p, const int32_t* frames, int f, int c, int n) {
    int64_t last = frames[(f - 1) * n + c];
    if (p == QuantisedFrames::Predict::Linear && f >= 2) return 2 * last - frames[(f - 2) * n + c];
    return last;
}

}  // namespace

QuantisedFrames::QuantisedFrames(std::vector<Predict> channels) : predict_(std::move(channels)) {
    // At least one channel must exist, because size() divides by the channel count.
    if (predict_.empty()) predict_.push_back(Predict::Previous);
}

QuantisedFrames::QuantisedFrames(const QuantisedFrames& other)
    : predict_(other.predict_), open_(other.open_) {
    // Chunks own their bytes, so each is copied in full. The read cache is left out and refills on
    // the copy's first sealed read.
    sealed_.reserve(other.sealed_.size());
    for (const Chunk& c : other.sealed_) {
        Chunk copy;
        copy.size = c.size;
        copy.bytes = std::make_unique<uint8_t[]>(c.size);
        std::memcpy(copy.bytes.get(), c.bytes.get(), c.size);
        sealed_.push_back(std::move(copy));
    }
}

QuantisedFrames& QuantisedFrames::operator=(const QuantisedFrames& other) {
    // The copy is built first and then moved in, so a failed allocation leaves this object as it
    // was.
    if (this != &other) *this = QuantisedFrames(other);
    return *this;
}

void QuantisedFrames::Append(const int32_t* values) {
    open_.insert(open_.end(), values, values + predict_.size());
    // Sealing moves 64 frames from one list to the other, so size() and the frame indices don't
    // change.
    if (open_.size() == predict_.size() * kChunkFrames) {
        sealed_.push_back(Seal(open_.data()));
        open_.clear();
    }
}

// Layout: the first frame (4 bytes a channel); two width bytes a channel, one for frame 1 (whose
// guess has only frame 0 to go on, so a moving value misses by a whole step there) and one for the
// frames after it; then frame 1's differences, then every later frame's. A difference is its value
// minus the guess, zig-zagged, in the channel's width. A width byte with its top bit set marks a
// channel that mostly hits its guess (an input held, then snapped): each later frame spends one bit
// on "missed", and only a miss is followed by its difference.
namespace {

constexpr uint8_t kSparse = 0x80;

struct Widths {
    std::vector<uint8_t> first, rest;
};

Widths ChooseWidths(const std::vector<QuantisedFrames::Predict>& predict, const int32_t* frames, int n,
                    int frameCount) {
    Widths w{std::vector<uint8_t>(static_cast<size_t>(n), 0),
             std::vector<uint8_t>(static_cast<size_t>(n), 0)};
    for (int c = 0; c < n; ++c) {
        size_t ci = static_cast<size_t>(c);
        w.first[ci] =
            static_cast<uint8_t>(std::bit_width(ZigZag(frames[n + c] - Guess(predict[ci], frames, 1, c, n))));
        uint8_t widest = 0;
        int misses = 0;
        for (int f = 2; f < frameCount; ++f) {
            uint64_t z = ZigZag(frames[f * n + c] - Guess(predict[ci], frames, f, c, n));
            widest = std::max(widest, static_cast<uint8_t>(std::bit_width(z)));
            misses += z != 0;
        }
        const int later = frameCount - 2;
        // Compares the bits for the later frames both ways. At width 10 with 5 misses in 62
        // frames, sparse takes 62 + 50 = 112 bits against 620. A channel that never misses has
        // width 0 and stays dense, costing nothing.
        bool sparse = later + misses * widest < later * widest;
        // A width never passes 35, so the top bit is free for the mark.
        w.rest[ci] = static_cast<uint8_t>(widest | (sparse ? kSparse : 0));
    }
    return w;
}

}  // namespace

QuantisedFrames::Chunk QuantisedFrames::Seal(const int32_t* frames) const {
    const int n = channels();
    const Widths w = ChooseWidths(predict_, frames, n, kChunkFrames);
    // This first pass counts exactly the bits the writing below produces. Four channels with first
    // widths of 8 and dense later widths of 3 need 32 + 744 bits, or 97 bytes; with 24 bytes of
    // header the chunk takes 121 instead of 1024.
    size_t bits = 0;
    for (int c = 0; c < n; ++c) {
        size_t ci = static_cast<size_t>(c);
        bits += w.first[ci];
        const uint8_t width = w.rest[ci] & ~kSparse;
        if (w.rest[ci] & kSparse) {
            bits += kChunkFrames - 2;
            for (int f = 2; f < kChunkFrames; ++f)
                if (frames[f * n + c] != Guess(predict_[ci], frames, f, c, n)) bits += width;
        } else {
            bits += static_cast<size_t>(width) * (kChunkFrames - 2);
        }
    }
    Chunk chunk;
    chunk.size = static_cast<uint32_t>(n * 4 + n * 2 + (bits + 7) / 8);
    chunk.bytes = std::make_unique<uint8_t[]>(chunk.size);
    uint8_t* out = chunk.bytes.get();
    std::memcpy(out, frames, static_cast<size_t>(n) * 4);
    std::memcpy(out + n * 4, w.first.data(), static_cast<size_t>(n));
    std::memcpy(out + n * 5, w.rest.data(), static_cast<size_t>(n));
    BitWriter writer(out + n * 6);
    for (int c = 0; c < n; ++c)
        writer.Write(ZigZag(frames[n + c] - Guess(predict_[static_cast<size_t>(c)], frames, 1, c, n)),
                     w.first[static_cast<size_t>(c)]);
    for (int f = 2; f < kChunkFrames; ++f)
        for (int c = 0; c < n; ++c) {
            uint64_t z = ZigZag(frames[f * n + c] - Guess(predict_[static_cast<size_t>(c)], frames, f, c, n));
            const uint8_t mode = w.rest[static_cast<size_t>(c)];
            if (mode & kSparse) {
                writer.Write(z != 0, 1);
                if (z != 0) writer.Write(z, mode & ~kSparse);
            } else {
                writer.Write(z, mode);
            }
        }
    writer.Flush();
    return chunk;
}

// `frames` must hold a whole chunk. Frames are rebuilt in order, since each guess reads the ones
// decoded just before it.
void QuantisedFrames::Decode(const Chunk& chunk, int32_t* frames) const {
    const int n = channels();
    const uint8_t* in = chunk.bytes.get();
    std::memcpy(frames, in, static_cast<size_t>(n) * 4);
    const uint8_t* first = in + n * 4;
    const uint8_t* rest = in + n * 5;
    BitReader reader(in + n * 6, in + chunk.size);
    for (int c = 0; c < n; ++c)
        frames[n + c] = static_cast<int32_t>(Guess(predict_[static_cast<size_t>(c)], frames, 1, c, n) +
                                             UnZigZag(reader.Read(first[c])));
    for (int f = 2; f < kChunkFrames; ++f)
        for (int c = 0; c < n; ++c) {
            int64_t guess = Guess(predict_[static_cast<size_t>(c)], frames, f, c, n);
            const uint8_t mode = rest[c];
            // Stays 0 for a sparse hit, which makes the guess itself the value.
            uint64_t z = 0;
            if (mode & kSparse) {
                if (reader.Read(1)) z = reader.Read(mode & ~kSparse);
            } else {
                z = reader.Read(mode);
            }
            frames[f * n + c] = static_cast<int32_t>(guess + UnZigZag(z));
        }
}

void QuantisedFrames::Read(size_t index, int32_t* out) const {
    const size_t n = predict_.size();
    // Index 130 is frame 2 of chunk 2; if only two chunks are sealed, it is read from the open
    // frames.
    size_t chunk = index / kChunkFrames, within = index % kChunkFrames;
    const int32_t* frame;
    if (chunk >= sealed_.size()) {
        frame = open_.data() + within * n;
    } else {
        // Appending never alters a sealed chunk, so the decoded one stays valid while the list
        // grows.
        if (cachedChunk_ != chunk) {
            cache_.resize(n * kChunkFrames);
            Decode(sealed_[chunk], cache_.data());
            cachedChunk_ = chunk;
        }
        frame = cache_.data() + within * n;
    }
    std::memcpy(out, frame, n * 4);
}

void QuantisedFrames::Clear() {
    sealed_.clear();
    open_.clear();
    cache_.clear();
    // Otherwise chunk 0 of the next recording could be taken for the old one still marked as
    // cached.
    cachedChunk_ = SIZE_MAX;
}

size_t QuantisedFrames::ByteSize() const {
    using engine::HeapBlockBytes;
    // Counts capacities, not sizes, because cleared vectors keep their memory.
    size_t bytes = HeapBlockBytes(sealed_.capacity() * sizeof(Chunk)) + HeapBlockBytes(open_.capacity() * 4) +
                   HeapBlockBytes(cache_.capacity() * 4);
    // Each chunk is an allocation of its own, so its header and rounding count too.
    for (const Chunk& c : sealed_) bytes += HeapBlockBytes(c.size);
    return bytes;
}

int32_t QuantisedFrames::ToFixed(float value, float scale) {
    double v = std::round(static_cast<double>(value) * scale);
    // Only NaN differs from itself. It has to be caught before the cast, which is undefined for
    // it; infinities are handled by the clamp. At scale 16384, 0.7071068 is stored as 11585.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}
