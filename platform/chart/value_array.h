#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

// A growable array of doubles on malloc/realloc. Large blocks are remapped by the system rather
// than copied when they grow, and unused capacity costs address space, not memory, until written;
// trim() hands the slack back in place. This keeps a series of millions of points near 8 bytes
// per value without a copy at every doubling.
class ValueArray {
public:
    ValueArray() = default;
    ~ValueArray() { std::free(data_); }
    ValueArray(ValueArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
    }
    ValueArray& operator=(ValueArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ValueArray(const ValueArray&) = delete;
    ValueArray& operator=(const ValueArray&) = delete;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    double operator[](std::size_t i) const noexcept { return data_[i]; }
    double& operator[](std::size_t i) noexcept { return data_[i]; }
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

    // Gives back capacity beyond a sixty-fourth of the size.
    void trim()
    {
        if (capacity_ - size_ > size_ / 64)
            reallocate(size_);
    }

private:
    [[gnu::noinline]] void reallocate(std::size_t capacity)
    {
        if (capacity == 0) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = 0;
            return;
        }
        void* grown = std::realloc(data_, capacity * sizeof(double));
        if (!grown)
            throw std::bad_alloc();
        data_ = static_cast<double*>(grown);
        capacity_ = capacity;
    }

    double* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
