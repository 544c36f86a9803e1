// The online services' logging category, off unless QT_LOGGING_RULES turns it on. Its lines
// show at most an address's scheme, host and path: queries carry identity values.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOnline)
