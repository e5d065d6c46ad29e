#pragma once
// The compact tool's icon (128), drawn: a database cylinder.

#include <QIcon>

QIcon SorventIcon();
