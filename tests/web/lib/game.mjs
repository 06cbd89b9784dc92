// The game's page in a browser tab, as the tests see it: the trace lines it logs to the console (with
// ?trace=1 every line the desktop program's --trace prints is one console message), the page's state, and
// the canvas in the game's design units (768 × 1024, origin bottom-left), where a tap or a pinch lands.

export const designWidth = 768;
export const designHeight = 1024;

export class GamePage {
    constructor(page) {
        this.page = page;
        this.lines = [];
        this.errors = [];
        this.waiters = new Set();
        page.on('console', (message) => this.#line(message.text()));
        page.on('pageerror', (error) => this.errors.push(error.message));
    }

    // Opens the page at baseUrl with the URL parameters given (trace=1 unless told otherwise).
    static async open(context, baseUrl, params = {}) {
        const game = new GamePage(await context.newPage());
        await game.goto(baseUrl, params);
        return game;
    }

    static url(baseUrl, params = {}) {
        const query = new URLSearchParams({ trace: '1', ...params });
        return `${baseUrl}?${query.toString().replace(/\+/g, '%20')}`;
    }

    async goto(baseUrl, params = {}) {
        await this.page.goto(GamePage.url(baseUrl, params));
    }

    // Reloads the tab; the lines seen so far are kept, mark() tells where the new ones start.
    async reload() {
        await this.page.reload({ waitUntil: 'commit' });
    }

    mark() {
        return this.lines.length;
    }

    #line(text) {
        this.lines.push(text);
        for (const waiter of this.waiters) {
            if (waiter.matches(text, this.lines.length - 1)) {
                this.waiters.delete(waiter);
                waiter.resolve(text);
            }
        }
    }

    // The first line at or after index `from` that equals pattern (a string) or matches it (a RegExp);
    // waits for it up to `timeout` ms, then fails with the last lines seen.
    waitForLine(pattern, { from = 0, timeout = 30000 } = {}) {
        const test = typeof pattern === 'string' ? (t) => t === pattern : (t) => pattern.test(t);
        for (let i = from; i < this.lines.length; ++i) if (test(this.lines[i])) return Promise.resolve(this.lines[i]);
        return new Promise((resolve, reject) => {
            const waiter = {
                matches: (text, index) => index >= from && test(text),
                resolve: (text) => {
                    clearTimeout(timer);
                    resolve(text);
                },
            };
            const timer = setTimeout(() => {
                this.waiters.delete(waiter);
                const tail = this.lines.slice(-15).join('\n  ');
                const errors = this.errors.length ? `\npage errors:\n  ${this.errors.join('\n  ')}` : '';
                reject(new Error(`no line ${pattern} within ${timeout} ms; the last lines:\n  ${tail}${errors}`));
            }, timeout);
            this.waiters.add(waiter);
        });
    }

    // The lines from index `from` on that match, parsed as "game EVENT key=value ..." when they are.
    linesFrom(from, pattern) {
        return this.lines.slice(from).filter((t) => (typeof pattern === 'string' ? t.startsWith(pattern) : pattern.test(t)));
    }

    async state() {
        return this.page.evaluate(() => document.body.dataset.state);
    }

    async waitForState(state, timeout = 30000) {
        await this.page.waitForFunction((s) => document.body.dataset.state === s, state, { timeout });
    }

    // Every data package has arrived (the page hides its progress bar): until then the game may hold
    // the player's input.
    async waitForData(timeout = 120000) {
        await this.page.locator('#progress').waitFor({ state: 'hidden', timeout });
    }

    async canvasBox() {
        const box = await this.page.locator('#canvas').boundingBox();
        if (!box) throw new Error('the canvas is not shown');
        return box;
    }

    // A point in design units, in the page's CSS pixels.
    async toPage(x, y) {
        const box = await this.canvasBox();
        return { x: box.x + (x / designWidth) * box.width, y: box.y + (1 - y / designHeight) * box.height };
    }

    async click(x, y) {
        const p = await this.toPage(x, y);
        await this.page.mouse.click(p.x, p.y);
    }

    async touchTap(x, y) {
        const p = await this.toPage(x, y);
        await this.page.touchscreen.tap(p.x, p.y);
    }

    // Two fingers on a horizontal line through (cx, cy), moved apart from distance d0 to d1 (design units)
    // in `steps` moves, sent as real touch events through the browser's input pipeline.
    async pinch(cx, cy, d0, d1, { steps = 12, stepMs = 33 } = {}) {
        const session = await this.page.context().newCDPSession(this.page);
        const points = async (d) => {
            const a = await this.toPage(cx - d / 2, cy);
            const b = await this.toPage(cx + d / 2, cy);
            return [
                { x: a.x, y: a.y, id: 1 },
                { x: b.x, y: b.y, id: 2 },
            ];
        };
        await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await points(d0) });
        for (let i = 1; i <= steps; ++i) {
            await new Promise((ok) => setTimeout(ok, stepMs));
            const d = d0 + ((d1 - d0) * i) / steps;
            await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await points(d) });
        }
        await new Promise((ok) => setTimeout(ok, stepMs));
        await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await session.detach();
    }

    // The canvas as the screen shows it, as a PNG.
    async canvasShot(path) {
        return this.page.locator('#canvas').screenshot(path ? { path } : {});
    }

    async close() {
        await this.page.close();
    }
}

// "game EVENT a=1 b=x" -> { event: 'EVENT', a: '1', b: 'x' }; null for other lines.
export function parseGameLine(text) {
    const m = /^game (\S+)(.*)$/.exec(text);
    if (!m) return null;
    const fields = { event: m[1] };
    for (const pair of m[2].trim().split(/\s+/)) {
        const at = pair.indexOf('=');
        if (at > 0) fields[pair.slice(0, at)] = pair.slice(at + 1);
    }
    return fields;
}

// "store KEY=VALUE" -> ['KEY', 'VALUE']; null for other lines.
export function parseStoreLine(text) {
    const m = /^store ([^=]+)=(.*)$/.exec(text);
    return m ? [m[1], m[2]] : null;
}
