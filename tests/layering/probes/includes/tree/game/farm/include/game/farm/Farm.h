/*
 * The farm area's header, holding only a forward declaration of CFarm.
 */
#pragma once

class CFarm;
