/* A bead */
/* Created with radius = 1, bands = 2 */
#ifndef ball_SPHEREGEN_H
#define ball_SPHEREGEN_H

#define ball_NUM_FACES 8
#define ball_NUM_VERTS 6

#ifdef __cplusplus
extern "C" {
#endif
extern const Point3 ball_Verts[];
extern const int *const ball_VertNumList[];
extern const int ball_VertsInFace[];
#ifdef __cplusplus
}
#endif

#endif /* ball_SPHEREGEN_H */
