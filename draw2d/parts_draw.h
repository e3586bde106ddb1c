// The drawing model drawn onto a drawing context (a window's paint, a
// bitmap, a metafile being recorded, a printer): each part with its own pen,
// brush and hatch, painted faces farthest first and shaded by their angle to
// the eye, circles and arcs, polylines, splines, ridges, lines, points,
// texts, vertices, names and the selection marks. The projection maps model
// positions to a plane with a depth, the scale that plane to device pixels;
// both are cached in the parts (Make2d, Make2dS), which drawing fills.
//
// `count` thins faces and lines to about `count` of each (every
// (n / count)-th); a count of 0 or below draws them all.
#pragma once

#include "geometry/eye.h"
#include "geometry/scale.h"
#include "platform/dc.h"

class Parts;
class Parts1;
class PartsA;

// Every part in array order. 1.
int Draw(PartsA& model, platform::DC* dc, const Prj& prj, const Scale& scale);
// One part in its style (pen colours kept off pure black and white, texts
// in the unadjusted colour); the context gets back its pen, brush, text
// colour and background mode. 1.
int Draw(Parts1& part, platform::DC* dc, const Prj& prj, const Scale& scale);
// Projects the part (or its display copy, made when the part asks for one)
// and draws it with the selected pen and brush; 0 when the projection could
// not be made.
int Draw(Parts& part, platform::DC* dc, const Prj& prj, const Scale& scale, int count);
// Draws from the cached projection, kind by kind. 1.
int Draw(Parts& part, platform::DC* dc, const Scale& scale, int count);

// The pen colour a part is drawn with: channels of a very dark colour raised
// to 64, of a very light one lowered to 192, so that lines show on both a
// white and a black background.
platform::COLORREF DrawnPenColor(platform::COLORREF color);

// Faces: painted triangles and quadrilaterals that face the viewer, farthest
// first (equal depths keep the faces' order), filled and outlined; with the
// setting "Parts\DrawFace" / "DrawFaceLine" only outlines. 0 on a context
// without an attribute context.
int DrawFace(Parts& part, platform::DC* dc, const Scale& scale, int count);
// The outline form: triangles and quadrilaterals that face the viewer
// closed, larger faces as open polylines; faces of one or two corners are
// left to the part's lines and ridges. 1.
int DrawFaceLine(Parts& part, platform::DC* dc, const Scale& scale, int count);
// Circles and arcs, filled when painted (hatched, or as an ellipse or chord).
int DrawCircle(Parts& part, platform::DC* dc, const Scale& scale);
int DrawPline(Parts& part, platform::DC* dc, const Scale& scale);
// Splines evaluated at up to 20 steps per span (fewer for small ones).
int DrawSpline(Parts& part, platform::DC* dc, const Scale& scale);
// Ridges of type "N" only.
int DrawEdge(Parts& part, platform::DC* dc, const Scale& scale);
int DrawLine(Parts& part, platform::DC* dc, const Scale& scale, int count);
// Squares of about 0.8 millimetres on the device.
int DrawPoint(Parts& part, platform::DC* dc, const Scale& scale);
// Sharp vertices as small circles.
int DrawVertex(Parts& part, platform::DC* dc, const Scale& scale);
// The marks of the selected lines.
int DrawSelect(Parts& part, platform::DC* dc, const Scale& scale);

// A square of 6 pixels around position `index` (the origin for a number
// outside the positions). 1.
int MarkPosition(Parts& part, platform::DC* dc, const Scale& scale, int index);
// The same after projecting the part; 0 when that fails.
int MarkPosition(Parts& part, platform::DC* dc, const Prj& prj, const Scale& scale, int index);
// Both ends of line `index`.
int MarkLine(Parts& part, platform::DC* dc, const Scale& scale, int index);
int MarkLine(Parts& part, platform::DC* dc, const Prj& prj, const Scale& scale, int index);
