#include "session/report_job.h"
