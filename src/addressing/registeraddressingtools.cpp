#include "registeraddressingtools.h"

#include "toolregistry.h"

void registerAddressingTools(ToolRegistry& tools)
{
    Q_UNUSED(tools);
}
