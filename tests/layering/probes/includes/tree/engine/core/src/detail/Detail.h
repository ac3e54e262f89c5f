/*
 * A header in core's detail source folder declaring ProbeDetail only.
 */
#pragma once

int ProbeDetail();
