#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// A growable array of doubles on malloc/realloc. Large blocks are remapped by the system rather
// than copied when they grow, and unused capacity costs address space, not memory, until written;
// trim() hands the slack back in place. This keeps a series of millions of points near 8 bytes
// per value without a copy at every doubling. An array can also adopt memory allocated
// elsewhere, which its own release function gives back.
class ValueArray {
public:
    using Release = void (*)(double* data, std::size_t capacity) noexcept;

    ValueArray() = default;
    // Takes over capacity values at data, the first size of them set; release frees them.
    static ValueArray Adopt(double* data, std::size_t size, std::size_t capacity, Release release) noexcept
    {
        ValueArray adopted;
        adopted.data_ = data;
        adopted.size_ = size;
        adopted.capacity_ = capacity;
        adopted.release_ = release;
        return adopted;
    }
    ~ValueArray() { free(); }
    ValueArray(ValueArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          release_(std::exchange(other.release_, nullptr))
    {
    }
    ValueArray& operator=(ValueArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(release_, other.release_);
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

    // Gives back capacity beyond a sixty-fourth of the size. Adopted memory keeps its slack,
    // which costs address space only, since nothing wrote it.
    void trim()
    {
        if (!release_ && capacity_ - size_ > size_ / 64)
            reallocate(size_);
    }

private:
    void free() noexcept
    {
        if (release_)
            release_(data_, capacity_);
        else
            std::free(data_);
    }

    [[gnu::noinline]] void reallocate(std::size_t capacity)
    {
        if (capacity == 0) {
            free();
            data_ = nullptr;
            capacity_ = 0;
            release_ = nullptr;
            return;
        }
        if (release_)
            return moveToMalloc(capacity);
        void* grown = std::realloc(data_, capacity * sizeof(double));
        if (!grown)
            throw std::bad_alloc();
        data_ = static_cast<double*>(grown);
        capacity_ = capacity;
    }

    // Adopted memory cannot be grown in place: the values move to memory of this array's own.
    void moveToMalloc(std::size_t capacity)
    {
        auto* moved = static_cast<double*>(std::malloc(capacity * sizeof(double)));
        if (!moved)
            throw std::bad_alloc();
        std::memcpy(moved, data_, std::min(size_, capacity) * sizeof(double));
        free();
        data_ = moved;
        capacity_ = capacity;
        release_ = nullptr;
    }

    double* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    Release release_ = nullptr;
};
