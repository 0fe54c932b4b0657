// Frames of a fixed number of whole-number channels, kept compactly. Frames are grouped in chunks:
// a chunk keeps its first frame whole and every later frame as the difference from a prediction
// (the previous value, or the previous value moved on by the last step), bit-packed at the width
// the chunk's largest difference needs; a channel that mostly meets its prediction spends a bit a
// frame instead. Smooth motion gives tiny differences, so a recorded frame takes a few bytes where
// whole floats would take four per channel. A chunk is sealed once full; the frames of the chunk
// being filled stay whole until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QuantisedFrames {
  public:
    static constexpr int kChunkFrames = 64;

    // How a channel's next value is guessed from the ones before it.
    enum class Predict : uint8_t {
        Previous,  // values that hold or drift (inputs, velocities)
        Linear,    // values that move steadily (positions, rotations)
    };

    explicit QuantisedFrames(std::vector<Predict> channels);
    QuantisedFrames(const QuantisedFrames& other);
    QuantisedFrames& operator=(const QuantisedFrames& other);
    QuantisedFrames(QuantisedFrames&&) noexcept = default;
    QuantisedFrames& operator=(QuantisedFrames&&) noexcept = default;

    int channels() const { return static_cast<int>(predict_.size()); }
    size_t size() const { return sealed_.size() * kChunkFrames + open_.size() / predict_.size(); }

    // `values` holds one value per channel.
    void Append(const int32_t* values);
    // Writes frame `index` (below size()) into `out`, one value per channel.
    void Read(size_t index, int32_t* out) const;
    void Clear();
    // Heap bytes held, the read cache included.
    size_t ByteSize() const;

    // A real value as a whole number of 1/scale steps (nearest), saturating at the 32-bit range;
    // a value that is not a number is stored as 0.
    static int32_t ToFixed(float value, float scale);
    static float FromFixed(int32_t value, float scale) { return static_cast<float>(value) / scale; }

  private:
    struct Chunk {
        std::unique_ptr<uint8_t[]> bytes;  // first frame, widths, then the packed differences
        uint32_t size = 0;
    };
    Chunk Seal(const int32_t* frames) const;
    void Decode(const Chunk& chunk, int32_t* frames) const;

    std::vector<Predict> predict_;
    std::vector<Chunk> sealed_;
    std::vector<int32_t> open_;  // the frames of the chunk being filled, whole
    // The sealed chunk read last, decoded; playback reads neighbouring frames.
    mutable std::vector<int32_t> cache_;
    mutable size_t cachedChunk_ = SIZE_MAX;
};
