#include "SMSConstV2.h"
