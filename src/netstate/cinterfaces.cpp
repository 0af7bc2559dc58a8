#include "netstate/cinterfaces.h"

#include "core/runtimeerror.h"

namespace {

void checkIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw RuntimeError(RuntimeError::SubscriptOutOfRange);
}

} // namespace

CInterface& CInterfaces::Add(CInterface row)
{
    mRows.push_back(std::move(row));
    return mRows.back();
}

const CInterface& CInterfaces::Item(int index) const
{
    checkIndex(index, Count());
    return mRows[std::size_t(index - 1)];
}

void CInterfaces::Remove(int index)
{
    checkIndex(index, Count());
    mRows.erase(mRows.begin() + (index - 1));
}
