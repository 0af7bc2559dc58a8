#pragma once

#include "netstate/cinterface.h"

#include <vector>

// The rows of one read of the interface table, indexed from 1 in the order
// added. Range-for enumerates them in that order.
class CInterfaces
{
public:
    CInterface& Add(CInterface row);
    // Throws RuntimeError 9 (subscript out of range) outside 1..Count().
    const CInterface& Item(int index) const;
    int Count() const { return int(mRows.size()); }
    void Remove(int index);

    auto begin() const { return mRows.begin(); }
    auto end() const { return mRows.end(); }

private:
    std::vector<CInterface> mRows;
};
