#pragma once

// Makes the C library read the system's time zone once for the process. With TZ unset, glibc
// looks at /etc/localtime again at every local-time conversion, and every QDateTime in local
// time (each posting converts several) pays that file look-up. Call first thing in main; a
// change of the system's zone is then seen at the next start. Does nothing where TZ is set.
void pinLocalTimeZone();
