/*
 * A header kept beside core's sources, not under include, declaring ProbeInternal.
 */
#pragma once

int ProbeInternal();
