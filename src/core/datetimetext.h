#pragma once

#include <QString>

// The current date in the system's short date format, a blank, and the
// current time in the system's time format with seconds: how logs and
// labels stamp an event. The time zone that some locales append to their
// long time format is left out.
QString currentDateTimeText();
