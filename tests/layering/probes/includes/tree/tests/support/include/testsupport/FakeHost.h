/*
 * A test-support header whose only content is a forward declaration of CFakeHost.
 */
#pragma once

class CFakeHost;
