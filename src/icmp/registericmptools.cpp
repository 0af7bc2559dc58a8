#include "registericmptools.h"

#include "toolregistry.h"

void registerIcmpTools(ToolRegistry& tools)
{
    Q_UNUSED(tools);
}
