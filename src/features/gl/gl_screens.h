#pragma once

// Registers the ledger screens with the workspace's screen registry.
void registerGlScreens();
