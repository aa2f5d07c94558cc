/*
 * Mirrors the guard animator's Run flag into chasing and the cone's colour every frame.
 */
#include "levels/GuardSight.h"

void GuardSight::on_start() {
    if (cone) cone->object().transform.local_scale = {range, 1, range};
}

void GuardSight::on_frame() {
    chasing = guard && guard->get_bool("Run");
    if (cone) cone->material.color = chasing ? chaseColour : calmColour;
}
