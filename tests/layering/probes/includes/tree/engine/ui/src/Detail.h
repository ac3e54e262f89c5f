/*
 * A header beside the ui sources, not under include, declaring ProbeUiDetail.
 */
#pragma once

int ProbeUiDetail();
