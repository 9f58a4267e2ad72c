#pragma once
// std::make_unique_for_overwrite for standard libraries that lack it (libc++
// before 15): the build includes this header first in every source only
// there. It is the standard's definition for arrays of unknown bound, the
// one form the project uses.
#include <cstddef>
#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t size) {
    return unique_ptr<T>(new remove_extent_t<T>[size]);
}
}  // namespace std
#endif
