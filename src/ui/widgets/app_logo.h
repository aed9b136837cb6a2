#pragma once

#include <QString>

// Where the program's images are: the "assets" folder beside the executable, or the one
// above it in a build tree.
QString defaultAssetRoot();
