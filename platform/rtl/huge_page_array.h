#pragma once

#include <cstddef>
#include <utility>

// An array of doubles that the threads which first write it fault in fast. An array of at least
// a huge page (2 MiB) is mapped for it alone, 2 MiB aligned and advised to huge pages where the
// kernel grants them, so that it is faulted in 2 MiB at a time; a smaller one comes from the
// ordinary allocator, since a huge page of its own would cost 2 MiB however few values it holds.
// Nothing is touched until written.
class HugePageArray {
public:
    HugePageArray() = default;
    // Room for count values. Throws std::bad_alloc when the address space is not to be had.
    explicit HugePageArray(std::size_t count);
    ~HugePageArray() { Release(data_, capacity_); }
    HugePageArray(HugePageArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0))
    {
    }
    HugePageArray& operator=(HugePageArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    HugePageArray(const HugePageArray&) = delete;
    HugePageArray& operator=(const HugePageArray&) = delete;

    double* data() noexcept { return data_; }
    const double* data() const noexcept { return data_; }
    std::size_t capacity() const noexcept { return capacity_; }

    // Gives the memory up to the caller, who frees it with Release(data, capacity).
    double* release() noexcept
    {
        capacity_ = 0;
        return std::exchange(data_, nullptr);
    }
    static void Release(double* data, std::size_t capacity) noexcept;

private:
    double* data_ = nullptr;
    std::size_t capacity_ = 0;
};
