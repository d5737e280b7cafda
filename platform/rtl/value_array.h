#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

// An owning array of doubles, the one kind in which points are kept from the file to the chart.
// It comes in four kinds of memory, its own business:
// - Uninitialized(count): room that the threads which first write it fault in side by side. An
//   array of at least 2 MiB is mapped for it alone, 2 MiB aligned so that a kernel that hands
//   out huge pages unasked can, and unmapped when it goes, so that its memory is the system's
//   again at once. A smaller one is cut from a block of 32 MiB that the arrays made after it
//   share, and the block is unmapped when its last array goes: a load of thousands of small
//   files then faults in a few large mappings, not thousands of small ones, whose making and
//   unmaking stall every thread that faults a page meanwhile.
// - Scratch(count): room for a while, from malloc or a mapping of its own, never from a block
//   that arrays which stay would keep alive.
// - OnDisk(count): room for points that the memory left cannot hold, mapped shared from a
//   disk-backed file with no name (DiskBackedFile), so that the kernel writes its pages out and
//   reads them back as memory runs short. The mapping is the file's one owner: unmapped when the
//   array goes, the file is gone with its disk space, and shrink() punches the room it gives
//   back out of the file as well.
// - push_back: grown on malloc/realloc. Large blocks are remapped by the system rather than
//   copied when they grow, and unused capacity costs address space, not memory, until written;
//   trim() hands the slack back in place. This keeps a series of millions of points near 8
//   bytes per value without a copy at every doubling.
class ValueArray {
public:
    ValueArray() = default;
    // count values, none of them written yet. Throws std::bad_alloc when the address space is
    // not to be had.
    static ValueArray Uninitialized(std::size_t count);
    // count values for a while, none of them written yet; throws as Uninitialized does.
    static ValueArray Scratch(std::size_t count);
    // count values on a disk-backed file, each 0 until written. Throws std::bad_alloc when no
    // disk takes them with room to spare, or the address space is not to be had.
    static ValueArray OnDisk(std::size_t count);
    ~ValueArray() { free(); }
    ValueArray(ValueArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          storage_(std::exchange(other.storage_, Storage::Heap)),
          block_(std::exchange(other.block_, nullptr))
    {
    }
    ValueArray& operator=(ValueArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(storage_, other.storage_);
        std::swap(block_, other.block_);
        return *this;
    }
    ValueArray(const ValueArray&) = delete;
    ValueArray& operator=(const ValueArray&) = delete;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    double operator[](std::size_t i) const noexcept { return data_[i]; }
    double& operator[](std::size_t i) noexcept { return data_[i]; }
    double* data() noexcept { return data_; }
    const double* data() const noexcept { return data_; }
    const double* begin() const noexcept { return data_; }
    const double* end() const noexcept { return data_ + size_; }
    double back() const noexcept { return data_[size_ - 1]; }
    std::size_t capacityBytes() const noexcept { return capacity_ * sizeof(double); }

    void push_back(double value)
    {
        if (size_ == capacity_) [[unlikely]]
            reallocate(capacity_ < 16 ? 16 : capacity_ * 2);
        data_[size_++] = value;
    }

    // Keeps the first count values (count at most size()); the room stays.
    void truncate(std::size_t count) noexcept { size_ = count; }

    // Keeps the first count values (count at most size()), and gives back the room past them of
    // a mapped array, or one on disk, in the whole 2 MiB steps it is mapped in: room that nothing wrote costs no
    // memory, but a file read in one pass is given the room of every point its size allows, and
    // the address space of that stays taken while its series lives. A cut or malloc'd array keeps
    // its room, as truncate does; a mapped one kept empty goes.
    void shrink(std::size_t count) noexcept;

    // Gives back capacity beyond a sixty-fourth of the size. A mapped or cut array keeps its
    // slack, which costs address space only, since nothing wrote it; one on disk gives back the
    // disk space reserved for it, as shrink() does.
    void trim()
    {
        if (storage_ == Storage::Disk)
            shrink(size_);
        else if (storage_ == Storage::Heap && capacity_ - size_ > size_ / 64)
            reallocate(size_);
    }

    // How the values are read from now on, which matters to an array on disk only: there a read
    // of a page that is not in memory has the system read its neighbours too (megabytes of them
    // on some disks), which speeds up a pass in order and costs a search here and there that
    // many pages it does not want.
    enum class Reads { InOrder, Scattered };
    void expectReads(Reads reads) const noexcept;

    // Gives a mapped array, in memory or on disk, back to the system on a thread of its own, so
    // that the caller need not wait while the system frees its pages one after another: 10-20 ms
    // for the 160 MB a sort of 1e7 points takes for scratch room. Any other array goes at once, here, as does a
    // mapped one when the system gives no thread. An allocation that finds no room waits for
    // the arrays on their way back, and tries again.
    static void ReleaseInBackground(ValueArray array);
    // Returns once the arrays given to ReleaseInBackground are the system's again.
    static void AwaitReleases();

    // Where cut arrays come from; the business of value_array.cpp.
    struct Block;

private:
    enum class Storage : unsigned char { Heap, Mapped, Cut, Disk };

    // count values: on disk for Disk, else mapped from 2 MiB up and smaller ones kept in the
    // storage small names.
    static ValueArray Allocate(std::size_t count, Storage small);
    void free() noexcept;
    [[gnu::noinline]] void reallocate(std::size_t capacity);

    double* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    Storage storage_ = Storage::Heap;
    Block* block_ = nullptr; // the block a cut array is cut from
};
