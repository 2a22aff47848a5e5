/*
 * Grows only: a larger request frees the old block and allocates a zeroed one, dropping its
 * contents; smaller or equal requests change nothing.
 */
#include "engine/core/DoubleArray.h"

namespace Vorelan {

void DoubleArray::Resize(int n)
{
    if (n <= size)
        return;
    Free();
    capacity = n;
    data = new double[n]();
    size = n;
}

void DoubleArray::Free() noexcept
{
    if (data == nullptr)
        return;
    delete[] data;
    data = nullptr;
    size = 0;
}

} // namespace Vorelan
