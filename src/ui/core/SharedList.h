// An immutable list shared between state values: copying a state never copies its lists.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

namespace stintbar::core {

// States are values: an action builds a new list where it changes one, and every list it leaves
// alone is shared with the previous state. The history of a long-used tracker holds thousands of
// entries; the once-a-second tick must not copy them.
template <class T>
class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedList() : m_data(emptyData()) {}
    SharedList(std::vector<T> items)  // NOLINT: implicit from a built vector
        : m_data(std::make_shared<const std::vector<T>>(std::move(items))) {}
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

    const std::vector<T>& items() const { return *m_data; }
    std::vector<T> copy() const { return *m_data; }
    const_iterator begin() const { return m_data->begin(); }
    const_iterator end() const { return m_data->end(); }
    std::size_t size() const { return m_data->size(); }
    bool empty() const { return m_data->empty(); }
    const T& operator[](std::size_t i) const { return (*m_data)[i]; }
    const T& front() const { return m_data->front(); }
    const T& back() const { return m_data->back(); }
    bool sameAs(const SharedList& other) const { return m_data == other.m_data; }

    friend bool operator==(const SharedList& a, const SharedList& b) {
        return a.m_data == b.m_data || *a.m_data == *b.m_data;
    }

private:
    static const std::shared_ptr<const std::vector<T>>& emptyData() {
        static const auto empty = std::make_shared<const std::vector<T>>();
        return empty;
    }
    std::shared_ptr<const std::vector<T>> m_data;
};

}  // namespace stintbar::core
