#pragma once

class ToolRegistry;

// Tells the registry how to make each tool window of this folder.
void registerIcmpTools(ToolRegistry& tools);
