#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Where each of a row of parts starts when the parts are sized on any threads in any order: a
// part starts at the sum of the sizes of the parts before it. Each part publishes its size as
// soon as it knows it, and its end once it knows its start. A part looks back over the parts
// before it, adding up the sizes they published, until it meets a published end, so that it
// never waits for a neighbour that is slow or preempted: a part that has published nothing yet
// is sized by the part that looks, which publishes that size in its place. The first size
// published for a part is the one that every user of it takes, the part's own thread included.
class RunningOffsets {
public:
    explicit RunningOffsets(std::size_t parts)
        : states_(std::make_unique<std::atomic<std::uint64_t>[]>(parts)), parts_(parts)
    {
    }

    std::size_t Parts() const noexcept { return parts_; }

    // Publishes the size of a part unless one is published already; returns the size that
    // stands. Sizes stay below 2^62.
    std::uint64_t Publish(std::size_t part, std::uint64_t size)
    {
        const std::uint64_t state = Offer(part, size);
        assert(KindOf(state) == kSize && "a part's size is published before its end, and its end only by itself");
        return ValueOf(state);
    }

    // The start of a part whose size is published, which then publishes its end.
    // measure(before) sizes a part before it that has published nothing, on this thread; when it
    // cannot (it returns no size) the start is not known yet and nothing is published.
    template <class Measure>
    std::optional<std::uint64_t> Start(std::size_t part, Measure&& measure)
    {
        const std::uint64_t own = states_[part].load(std::memory_order_acquire);
        assert(KindOf(own) == kSize && "Publish the part's size before asking for its start");
        std::uint64_t start = 0;
        for (std::size_t before = part; before-- > 0;) {
            std::uint64_t state = states_[before].load(std::memory_order_acquire);
            if (KindOf(state) == kNone) {
                const std::optional<std::uint64_t> size = measure(before);
                if (!size)
                    return std::nullopt;
                state = Offer(before, *size);
            }
            start += ValueOf(state);
            if (KindOf(state) == kEnd)
                break;
        }
        states_[part].store(Pack(kEnd, start + ValueOf(own)), std::memory_order_release);
        return start;
    }

    // The size published for a part that has not published its end: a part sized only by the
    // parts after it. None for a part that published nothing, or its end.
    std::optional<std::uint64_t> PublishedSize(std::size_t part) const
    {
        const std::uint64_t state = states_[part].load(std::memory_order_acquire);
        if (KindOf(state) != kSize)
            return std::nullopt;
        return ValueOf(state);
    }

private:
    // What a part's state holds, in its two low bits; the value is in the bits above.
    static constexpr std::uint64_t kNone = 0;
    static constexpr std::uint64_t kSize = 1;
    static constexpr std::uint64_t kEnd = 2;

    static constexpr std::uint64_t Pack(std::uint64_t kind, std::uint64_t value) { return value << 2 | kind; }
    static constexpr std::uint64_t KindOf(std::uint64_t state) { return state & 3; }
    static constexpr std::uint64_t ValueOf(std::uint64_t state) { return state >> 2; }

    // Publishes the size unless the part has a state already; returns the state that stands.
    std::uint64_t Offer(std::size_t part, std::uint64_t size)
    {
        assert(size < std::uint64_t{1} << 62 && "a part's size fits in 62 bits");
        std::uint64_t expected = Pack(kNone, 0);
        const std::uint64_t offered = Pack(kSize, size);
        if (states_[part].compare_exchange_strong(expected, offered, std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
            return offered;
        return expected;
    }

    std::unique_ptr<std::atomic<std::uint64_t>[]> states_;
    std::size_t parts_;
};
