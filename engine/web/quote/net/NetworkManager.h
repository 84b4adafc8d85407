#pragma once
// The web build leaves the socket client out (a page has no TCP); the network panel's header
// needs only the packet format from it.
#include "net/Packet.h"
